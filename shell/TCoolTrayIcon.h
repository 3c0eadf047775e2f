#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include <optional>

class DesktopIcon;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon of the main window, with the operations the
// rest of the program relies on. Where the desktop has no notification area
// the icon cannot appear, and the main window is minimised wherever it would
// hide into the area, so that it stays on the taskbar.
//
// Given one, the icon the desktop's panel draws itself is shown while a panel
// hosts it, and the embedded (XEmbed) icon only while none does, never both:
// Qt settles on D-Bus or XEmbed for good at its first asking, so it is asked
// only once no panel is known to host the other.
class TCoolTrayIcon : public QObject {
    Q_OBJECT
public:
    // notificationArea says whether the desktop has an XEmbed one now; empty:
    // always. desktopIcon is taken over; null: the embedded icon alone. Owned
    // by parent; none: by the main window.
    explicit TCoolTrayIcon(QWidget *mainWindow, std::function<bool()> notificationArea = {},
                           DesktopIcon *desktopIcon = nullptr, QObject *parent = nullptr);

    static constexpr int MaxHintLength = 63;

    QString hint() const { return hint_; }
    void setHint(const QString &hint);

    bool iconVisible() const { return iconVisible_; }
    void setIconVisible(bool visible);
    bool minimizeToTray() const { return minimizeToTray_; }
    void setMinimizeToTray(bool on) { minimizeToTray_ = on; }

    void setPopupMenu(QMenu *menu);
    // The embedded icon; null until it is first needed.
    QSystemTrayIcon *systemTrayIcon() const { return icon_; }

    void showMainWindow();
    void hideMainWindow();
    // hideMainWindow then showMainWindow: the window comes back, restored
    // and in front, from minimised, hidden or covered.
    void restoreMainWindow();
    // Into the notification area; where there is none, minimised instead.
    void hideMainWindowToTray();
    // The minimise command: into the notification area when minimizeToTray
    // is on and there is one, else minimised.
    void minimizeMainWindow();
    // Asked at every use: a notification area may come or go while running.
    bool notificationAreaPresent();

signals:
    // A button pressed on the icon.
    void mouseDown(Qt::MouseButton button);
    // The main window is about to go into the notification area.
    void withdrawing();
    // The main window was minimised and stays on the taskbar.
    void minimizedToTaskbar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSystemTrayIcon *embeddedIcon();
    void showForms();
    void hostChanged(bool hosted);
    void nameIconWindow();
    void withdrawToTray();

    QWidget *mainWindow_;
    std::function<bool()> notificationArea_;
    DesktopIcon *desktopIcon_;
    std::optional<bool> hosted_; // empty until the desktop icon has learnt it
    bool areaSeen_ = true;       // as of the last asking
    bool absenceSaid_ = false;
    QSystemTrayIcon *icon_ = nullptr;
    QMenu *menu_ = nullptr;
    QString hint_ = QStringLiteral("Horolan");
    bool iconVisible_ = true;
    bool minimizeToTray_ = true;
};
