#include "shell/TCoolTrayIcon.h"

#include "shell/Artwork.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TCoolTrayIcon::TCoolTrayIcon(QWidget *mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow), icon_(new QSystemTrayIcon(this))
{
    setObjectName(QStringLiteral("CoolTrayIcon1"));
    icon_->setIcon(horolan::artwork::programIcon());
    icon_->setToolTip(hint_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick:
            emit MouseDown(Qt::LeftButton);
            break;
        case QSystemTrayIcon::MiddleClick:
            emit MouseDown(Qt::MiddleButton);
            break;
        case QSystemTrayIcon::Context:
            emit MouseDown(Qt::RightButton);
            break;
        case QSystemTrayIcon::Unknown:
            break;
        }
    });
    mainWindow_->installEventFilter(this);
    icon_->show();
    nameIconWindow();
}

void TCoolTrayIcon::setHint(const QString &hint)
{
    hint_ = hint.left(MaxHintLength);
    icon_->setToolTip(hint_);
    nameIconWindow();
}

void TCoolTrayIcon::nameIconWindow()
{
    // Qt's embedded icon window would carry the application's name, which is
    // the main window's title too; keep that title to the main window alone.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QSystemTrayIconSys") && window->windowTitle().isEmpty())
            window->setWindowTitle(QStringLiteral("Horolan tray icon"));
}

void TCoolTrayIcon::setIconVisible(bool visible)
{
    iconVisible_ = visible;
    icon_->setVisible(visible);
    nameIconWindow();
}

void TCoolTrayIcon::setPopupMenu(QMenu *menu)
{
    icon_->setContextMenu(menu);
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

bool TCoolTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && event->type() == QEvent::WindowStateChange && minimizeToTray_
        && mainWindow_->isMinimized()) {
        // Hide after the state change has been handled, not inside it.
        QTimer::singleShot(0, this, [this] {
            if (!mainWindow_->isMinimized())
                return;
            HideMainWindow();
            setIconVisible(true);
        });
    }
    return QObject::eventFilter(watched, event);
}
