#include "timekeeping/DataFileLocation.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace horolan {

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

bool isInstalledFolder(const QString &executableFolder)
{
    const QDir bin(executableFolder);
    return bin.dirName() == QLatin1String("bin")
           && QFileInfo(bin.absoluteFilePath(QStringLiteral("../share/horolan"))).isDir();
}

QString dataFileLocation(const DataFilePlace &place)
{
    const QString beside = dataFilePath(place.executableFolder, place.logon);
    if (QFileInfo::exists(beside) || !isInstalledFolder(place.executableFolder))
        return beside;
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    const QString dataHome = QDir::isAbsolutePath(place.xdgDataHome) ? place.xdgDataHome
                                                                     : place.home + QStringLiteral("/.local/share");
    return dataFilePath(QDir::cleanPath(dataHome) + QStringLiteral("/horolan"), place.logon);
}

QString historyFileLocation(const QString &executableFolder)
{
    const QString folder = isInstalledFolder(executableFolder)
                               ? QDir::cleanPath(executableFolder + QStringLiteral("/../share/horolan"))
                               : executableFolder;
    return folder + QStringLiteral("/history.txt");
}

QString dataFileLocationOfProcess(const QString &executableFolder)
{
    return dataFileLocation({executableFolder, logonName(), qEnvironmentVariable("XDG_DATA_HOME"),
                             qEnvironmentVariable("HOME", QDir::homePath())});
}

} // namespace horolan
