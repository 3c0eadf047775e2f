/*
 * Gates the two outputs separately: failing_ holds the stderr line back until succeeded() clears
 * it, while box_ holds a second dialog back until the user closes the first.
 */
#include "app/WriteFailureNotice.h"

#include "timekeeping/WriteError.h"

#include <QMessageBox>

#include <cstdio>

WriteFailureNotice::WriteFailureNotice(QObject *parent) : QObject(parent)
{
}

WriteFailureNotice::~WriteFailureNotice()
{
    delete box_;
}

void WriteFailureNotice::failed(const horolan::WriteError &error)
{
    const QString text = QString::fromUtf8(error.what());
    if (!failing_) {
        failing_ = true;
        const QString reason = error.reason();
        std::fprintf(stderr, "horolan: %s%s\n", qPrintable(text),
                     reason.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + reason));
    }
    if (box_)
        return;
    box_ = new QMessageBox(QMessageBox::Critical, QStringLiteral("Horolan"), text, QMessageBox::Ok);
    box_->setObjectName(QStringLiteral("WriteFailureBox"));
    // Closing deletes the box, which nulls the QPointer, so a later failure can open another.
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::NonModal);
    box_->show();
}
