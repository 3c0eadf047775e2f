#include "app/SessionNotices.h"

#include "app/FinalTickAtExit.h"
#include "shell/ErrorBox.h"

#include <QMessageBox>

#include <cstdio>

SessionNotices::SessionNotices(QObject *parent) : QObject(parent) {}

SessionNotices::~SessionNotices()
{
    delete box_;
}

void SessionNotices::writeFailed(const QString &text)
{
    if (box_)
        return;
    box_ = new QMessageBox(QMessageBox::Critical, QStringLiteral("Horolan"), text, QMessageBox::Ok);
    box_->setObjectName(QStringLiteral("WriteFailureBox"));
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::NonModal);
    box_->show();
}

void SessionNotices::finalTickFailed(const QString &text)
{
    // Without a display (lost connection) there is nobody to show a box to.
    if (FinalTickAtExit::running())
        std::fprintf(stderr, "horolan: %s\n", text.toLocal8Bit().constData());
    else
        horolan::showErrorBox(text);
}
