#pragma once

#include "timekeeping/Figures.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CommandMenu;
class DesktopIcon;
class QTimer;
class Session;
class TCoolTrayIcon;
class TForm1;
class WindowGroup;

namespace horolan {
struct StartFailure;
}

// The program's life: the start sequence run from the event loop, the tray
// icon and the command menu the windows borrow, the splash's timer, and the
// ends on a fatal start error and by "Exit program". The main window is told
// how to show at the start, and asks for the menu and the tray here.
class ProgramLife : public QObject {
    Q_OBJECT
public:
    // notificationArea tells whether the desktop has one now; empty: it always
    // has. desktopIcon: the tray icon's form a panel draws itself, taken over; null: none.
    ProgramLife(Session &session, TForm1 &mainWindow, QWidget &splash, QStringList arguments,
                std::function<bool()> notificationArea, DesktopIcon *desktopIcon, QObject *parent = nullptr);
    ~ProgramLife() override;

    // Arms the start sequence, to run from the event loop that comes next.
    // Called once every window is made: a step before it (a splash's
    // showing) may run pending events, and outside the loop a fatal start
    // error's request to end would be lost.
    void startInLoop();
    // The start sequence, now: how the main window shows, the first tick,
    // the check for a fatal start error.
    void start();
    bool started() const { return started_; }
    // "Exit program" was confirmed.
    bool exitConfirmed() const { return exitConfirmed_; }

    CommandMenu &menu() { return *menu_; }
    TCoolTrayIcon &trayIcon() { return *tray_; }
    // The windows that are minimised with the main window and come back with it.
    void setFollowingWindows(const QList<QWidget *> &windows);
    // Writes the options; throws WriteError. Set by the start-up.
    void setSettingsSaver(std::function<void()> save) { saveSettings_ = std::move(save); }
    // A message at the tray icon; false when there is none to show it at.
    bool showTrayMessage(const QString &title, const QString &text);

public slots:
    void popupMenuAt(const QPoint &globalPosition);
    // Back from the tray, minimised or covered: restored and in front.
    void showMainWindow();
    // Asked first; the choices are saved (a failure keeps the program
    // running), the final tick booked, and the event loop ends.
    void exitProgram();
    // The splash's timer runs while the splash is shown.
    void startSplashTimer();
    void stopSplashTimer();
    // The time left of a limit, on the tray icon's hint after the figures.
    void showLimitLeft(const QString &text);

private:
    void endOnStartFailure(const horolan::StartFailure &failure);

    Session &session_;
    TForm1 &mainWindow_;
    QPointer<QWidget> splash_;
    const QStringList arguments_;
    std::function<void()> saveSettings_;
    std::unique_ptr<CommandMenu> menu_;
    TCoolTrayIcon *tray_ = nullptr;
    WindowGroup *windowGroup_ = nullptr;
    QTimer *TimerInit = nullptr;
    QTimer *TimerSplash = nullptr;
    bool started_ = false;
    bool exitConfirmed_ = false;
    std::optional<horolan::Figures> hintFigures_; // of the last tick
};
