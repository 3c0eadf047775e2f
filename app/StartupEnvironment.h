#pragma once

#include "presence/PresenceMeter.h"
#include "timekeeping/Clocks.h"
#include "timekeeping/RegionalFormat.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DesktopIcon;

// What the start-up takes from the process and the system. Tests fill it with
// a temporary data file, fake clocks and a fixed regional format.
struct StartupEnvironment {
    QString dataFilePath;
    QString dataFileProblem; // why dataFilePath cannot be used (it is then only shown); empty: it can
    QStringList arguments;   // the command line without the program name
    horolan::RegionalFormat format;
    const horolan::TickSource *ticks = nullptr;
    const horolan::DayClock *days = nullptr;
    QString instanceFolder;  // where the single-instance lock lives; empty: none
    bool watchSleep = false; // follow logind's suspend and resume on the system bus
    QString autostartEntry;  // the logon start's desktop entry; empty: none can be written
    QString executablePath;  // what that entry starts
    // Whether the desktop has a notification area now; empty: it always has.
    std::function<bool()> notificationArea;
    // The tray icon as a panel draws it itself (null: none); empty: none is made.
    std::function<DesktopIcon *()> desktopIcon;
    // The desktop's watches of the time in use, asked only with the option
    // on; empty: none are made. Whether the desktop has them; empty: it has.
    std::function<std::optional<horolan::presence::PresenceMeter::Watches>()> presenceWatches;
    std::function<bool()> presenceAvailable;

    // The real process: data file beside the executable, the C library's
    // locale, CLOCK_BOOTTIME and the wall clock.
    static StartupEnvironment fromProcess(const QStringList &arguments);
};
