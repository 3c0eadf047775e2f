#include "app/StartupEnvironment.h"

#include "app/SingleInstance.h"
#include "app/StatusNotifierItem.h"

#include "presence/DesktopPresence.h"
#include "settings/Autorun.h"
#include "timekeeping/DataFileLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSystemTrayIcon>

StartupEnvironment StartupEnvironment::fromProcess(const QStringList &arguments)
{
    static const horolan::TickSource ticks;
    static const horolan::DayClock days;
    StartupEnvironment env;
    // The binary as the system names it: Qt's own answer is an empty folder
    // for a name it cannot hold, which would put the data file in /.
    const horolan::ExecutableFile executable = horolan::executableOfProcess();
    if (executable.problem.isEmpty()) {
        env.dataFilePath = horolan::dataFileLocationOfProcess(executable.folder());
        env.executablePath = executable.path;
        // An installed program's first start makes its data folder.
        QDir().mkpath(QFileInfo(env.dataFilePath).absolutePath());
    } else {
        env.dataFilePath = horolan::dataFilePath(executable.folder(), horolan::logonName()); // only shown
        env.dataFileProblem = executable.problem;
    }
    env.arguments = arguments;
    env.format = horolan::RegionalFormat::fromLocale();
    env.ticks = &ticks;
    env.days = &days;
    env.instanceFolder = SingleInstance::defaultFolder();
    env.autostartEntry = horolan::autorun::entryPathOfProcess();
    env.notificationArea = &QSystemTrayIcon::isSystemTrayAvailable;
    env.desktopIcon = []() -> DesktopIcon * {
        // Never a bus of its own making: without an address the icon is embedded only.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return nullptr;
        return new StatusNotifierItem([] { return QDBusConnection::sessionBus(); });
    };
    env.presenceWatches = &horolan::presence::watchesOfThisDesktop;
    env.presenceAvailable = &horolan::presence::presenceAvailableHere;
    return env;
}
