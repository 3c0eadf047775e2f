#include "app/StartupEnvironment.h"

#include "app/SingleInstance.h"

#include <QCoreApplication>

#include <pwd.h>
#include <unistd.h>
#include <vector>

QString logonName()
{
    passwd entry{};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

QString dataFilePath(const QString &folder, const QString &logon)
{
    // A name that could leave the folder is no logon name for a file.
    const bool usable = !logon.isEmpty() && !logon.contains(u'/') && logon != QLatin1String("..")
                        && logon != QLatin1String(".");
    return folder + u'/' + (usable ? logon + QStringLiteral(".ini") : QStringLiteral("System.ini"));
}

StartupEnvironment StartupEnvironment::fromProcess(const QStringList &arguments)
{
    static const horolan::TickSource ticks;
    static const horolan::DayClock days;
    StartupEnvironment env;
    env.dataFilePath = ::dataFilePath(QCoreApplication::applicationDirPath(), logonName());
    env.arguments = arguments;
    env.format = horolan::RegionalFormat::fromLocale();
    env.ticks = &ticks;
    env.days = &days;
    env.instanceFolder = SingleInstance::defaultFolder();
    return env;
}
