#include "app/StartupEnvironment.h"

#include "app/SingleInstance.h"

#include "settings/Autorun.h"
#include "timekeeping/DataFileLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

StartupEnvironment StartupEnvironment::fromProcess(const QStringList &arguments)
{
    static const horolan::TickSource ticks;
    static const horolan::DayClock days;
    StartupEnvironment env;
    env.dataFilePath = horolan::dataFileLocationOfProcess(QCoreApplication::applicationDirPath());
    // An installed program's first start makes its data folder.
    QDir().mkpath(QFileInfo(env.dataFilePath).absolutePath());
    env.arguments = arguments;
    env.format = horolan::RegionalFormat::fromLocale();
    env.ticks = &ticks;
    env.days = &days;
    env.instanceFolder = SingleInstance::defaultFolder();
    env.autostartEntry = horolan::autorun::entryPathOfProcess();
    env.executablePath = QCoreApplication::applicationFilePath();
    return env;
}
