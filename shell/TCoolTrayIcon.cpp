#include "TCoolTrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

TCoolTrayIcon::TCoolTrayIcon(QWidget *mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("CoolTrayIcon1"));
}

void TCoolTrayIcon::setHint(const QString &hint)
{
    hint_ = hint.left(MaxHintLength);
    if (icon_)
        icon_->setToolTip(hint_);
}

void TCoolTrayIcon::ShowMainWindow()
{
    mainWindow_->showNormal();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void TCoolTrayIcon::HideMainWindow()
{
    mainWindow_->hide();
}
