#include "shell/TCoolTrayIcon.h"

#include "shell/Artwork.h"
#include "shell/DesktopIcon.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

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

TCoolTrayIcon::TCoolTrayIcon(QWidget *mainWindow, std::function<bool()> notificationArea, DesktopIcon *desktopIcon,
                             QObject *parent)
    : QObject(parent ? parent : mainWindow), mainWindow_(mainWindow), notificationArea_(std::move(notificationArea)),
      desktopIcon_(desktopIcon)
{
    setObjectName(QStringLiteral("CoolTrayIcon1"));
    mainWindow_->installEventFilter(this);
    if (desktopIcon_) {
        desktopIcon_->setParent(this);
        desktopIcon_->setIcon(horolan::artwork::programIcon());
        desktopIcon_->setToolTip(hint_);
        connect(desktopIcon_, &DesktopIcon::pressed, this, &TCoolTrayIcon::mouseDown);
        connect(desktopIcon_, &DesktopIcon::hostChanged, this, &TCoolTrayIcon::hostChanged);
        desktopIcon_->setShown(iconVisible_);
        return;
    }
    hosted_ = false;
    showForms();
    // Qt shows the icon only into an area there at this moment; embedded, it
    // is there, and only then is there nothing to ask.
    areaSeen_ = embeddedIconWindow() || !notificationArea_ || notificationArea_();
}

QSystemTrayIcon *TCoolTrayIcon::embeddedIcon()
{
    if (icon_)
        return icon_;
    icon_ = new QSystemTrayIcon(horolan::artwork::programIcon(), this);
    icon_->setToolTip(hint_);
    if (menu_)
        icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick: emit mouseDown(Qt::LeftButton); break;
        case QSystemTrayIcon::MiddleClick: emit mouseDown(Qt::MiddleButton); break;
        case QSystemTrayIcon::Context: emit mouseDown(Qt::RightButton); break;
        case QSystemTrayIcon::Unknown: break;
        }
    });
    return icon_;
}

// The desktop icon wherever a panel may host it; the embedded one only once
// it is known that none does, and never beside it.
void TCoolTrayIcon::showForms()
{
    if (desktopIcon_)
        desktopIcon_->setShown(iconVisible_);
    if (!hosted_)
        return;
    const bool embedded = iconVisible_ && !*hosted_;
    if (embedded || icon_)
        embeddedIcon()->setVisible(embedded);
    nameIconWindow();
}

void TCoolTrayIcon::hostChanged(bool hosted)
{
    const bool first = !hosted_;
    const bool lost = hosted_.value_or(false) && !hosted;
    hosted_ = hosted;
    showForms();
    if (first && !hosted)
        areaSeen_ = embeddedIconWindow() || !notificationArea_ || notificationArea_();
    // The window hidden in the panel that went comes back: it stays hidden
    // only where the embedded icon has an area to show in.
    if (lost && iconVisible_ && !mainWindow_->isVisible())
        hideMainWindowToTray();
}

void TCoolTrayIcon::setHint(const QString &hint)
{
    hint_ = hint.left(MaxHintLength);
    if (icon_)
        icon_->setToolTip(hint_);
    if (desktopIcon_)
        desktopIcon_->setToolTip(hint_);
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
    // Asked first, so that Qt's own answer is asked only while no panel hosts it.
    if (desktopIcon_ && desktopIcon_->hosted())
        return true;
    const bool present = !notificationArea_ || notificationArea_();
    if (present && !areaSeen_ && iconVisible_ && icon_) {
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
    showForms();
}

void TCoolTrayIcon::setPopupMenu(QMenu *menu)
{
    menu_ = menu;
    if (icon_)
        icon_->setContextMenu(menu);
    if (desktopIcon_)
        desktopIcon_->setMenu(menu);
}

void TCoolTrayIcon::showMainWindow()
{
    mainWindow_->showNormal();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void TCoolTrayIcon::hideMainWindow()
{
    // A window the program minimised carries the iconic start hint: mapped
    // again with it, it comes back iconic, and the window manager's late word
    // of that would send it to the tray once more. So the minimised state is
    // left while the window is still mapped.
    if (mainWindow_->isVisible() && mainWindow_->isMinimized())
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
    mainWindow_->hide();
}

void TCoolTrayIcon::restoreMainWindow()
{
    // A minimised window is restored where it is: unmapped and mapped again
    // at once, it may be lost by the window manager between the two.
    if (!(mainWindow_->isVisible() && mainWindow_->isMinimized()))
        hideMainWindow();
    showMainWindow();
}

void TCoolTrayIcon::hideMainWindowToTray()
{
    if (notificationAreaPresent())
        hideMainWindow();
    else
        mainWindow_->showMinimized();
}

void TCoolTrayIcon::minimizeMainWindow()
{
    // Straight into the tray, never through the iconic state (hideMainWindow).
    if (minimizeToTray_ && notificationAreaPresent())
        withdrawToTray();
    else
        mainWindow_->showMinimized();
}

// Also for a window the window manager minimised: its start hint is normal,
// and leaving the state before hiding would flash it up.
void TCoolTrayIcon::withdrawToTray()
{
    emit withdrawing();
    mainWindow_->hide();
    setIconVisible(true);
}

bool TCoolTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainWindow_ && event->type() == QEvent::WindowStateChange && mainWindow_->isMinimized()) {
        const bool newly = !(static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized);
        if (!minimizeToTray_ && !newly)
            return false;
        // Hide after the state change has been handled, not inside it.
        QTimer::singleShot(0, this, [this, newly] {
            if (!mainWindow_->isMinimized() || !mainWindow_->isVisible())
                return;
            if (minimizeToTray_ && notificationAreaPresent())
                withdrawToTray();
            else if (newly)
                emit minimizedToTaskbar();
        });
    }
    return QObject::eventFilter(watched, event);
}
