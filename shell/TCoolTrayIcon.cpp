#include "shell/TCoolTrayIcon.h"

#include "shell/Artwork.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Qt's window of an icon embedded in an XEmbed notification area.
QWidget *embeddedIconWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QSystemTrayIconSys"))
            return window;
    return nullptr;
}

} // namespace

TCoolTrayIcon::TCoolTrayIcon(QWidget *mainWindow, std::function<bool()> notificationArea, QObject *parent)
    : QObject(parent), mainWindow_(mainWindow), notificationArea_(std::move(notificationArea)),
      icon_(new QSystemTrayIcon(this))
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
    // Qt shows the icon only into an area there at this moment; embedded, it
    // is there, and only then is there nothing to ask.
    areaSeen_ = embeddedIconWindow() || !notificationArea_ || notificationArea_();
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
    if (QWidget *window = embeddedIconWindow(); window && window->windowTitle().isEmpty())
        window->setWindowTitle(QStringLiteral("Horolan tray icon"));
}

bool TCoolTrayIcon::notificationAreaPresent()
{
    const bool present = !notificationArea_ || notificationArea_();
    if (present && !areaSeen_ && iconVisible_) {
        // An area that came while running: the icon is shown anew into it.
        icon_->setVisible(false);
        icon_->setVisible(true);
        nameIconWindow();
    }
    areaSeen_ = present;
    if (!present && !absenceSaid_) {
        absenceSaid_ = true;
        std::fputs("no notification area: Horolan stays on the taskbar\n", stderr);
    }
    return present;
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
    // A window the program minimised carries the iconic start hint: mapped
    // again with it, it comes back iconic, and the window manager's late word
    // of that would send it to the tray once more. So the minimised state is
    // left while the window is still mapped.
    if (mainWindow_->isVisible() && mainWindow_->isMinimized())
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
    mainWindow_->hide();
}

void TCoolTrayIcon::RestoreMainWindow()
{
    // A minimised window is restored where it is: unmapped and mapped again
    // at once, it may be lost by the window manager between the two.
    if (!(mainWindow_->isVisible() && mainWindow_->isMinimized()))
        HideMainWindow();
    ShowMainWindow();
}

void TCoolTrayIcon::HideMainWindowToTray()
{
    if (notificationAreaPresent())
        HideMainWindow();
    else
        mainWindow_->showMinimized();
}

void TCoolTrayIcon::MinimizeMainWindow()
{
    // Straight into the tray, never through the iconic state (HideMainWindow).
    if (minimizeToTray_ && notificationAreaPresent())
        withdrawToTray();
    else
        mainWindow_->showMinimized();
}

// Also for a window the window manager minimised: its start hint is normal,
// and leaving the state before hiding would flash it up.
void TCoolTrayIcon::withdrawToTray()
{
    mainWindow_->hide();
    setIconVisible(true);
}

bool TCoolTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && event->type() == QEvent::WindowStateChange && minimizeToTray_
        && mainWindow_->isMinimized()) {
        // Hide after the state change has been handled, not inside it.
        QTimer::singleShot(0, this, [this] {
            if (!mainWindow_->isMinimized() || !mainWindow_->isVisible() || !notificationAreaPresent())
                return;
            withdrawToTray();
        });
    }
    return QObject::eventFilter(watched, event);
}
