#include "settings/Autorun.h"

#include "timekeeping/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace horolan::autorun {

QString autostartFolder(const QString &xdgConfigHome, const QString &home)
{
    // The XDG rules ignore a relative $XDG_CONFIG_HOME.
    const QString config = QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/autostart");
}

QString entryPath(const QString &folder)
{
    return folder + QStringLiteral("/Horolan.desktop");
}

QString entryPathOfProcess()
{
    return entryPath(autostartFolder(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                     qEnvironmentVariable("HOME", QDir::homePath())));
}

// One argument quoted as the Exec key wants it, then escaped once more as
// any string value of a desktop entry is (a reader undoes that first).
static QString quotedArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%'; // a literal % is a field code otherwise
        quoted += c;
    }
    quoted += u'"';

    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}

QString execLine(const QString &executablePath)
{
    return quotedArgument(executablePath) + QStringLiteral(" hide");
}

QByteArray entryContent(const QString &executablePath)
{
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Horolan\n"
                             "Comment=Records how long the computer is in use\n"
                             "Icon=horolan\n")
           + "Exec=" + execLine(executablePath).toUtf8() + "\n"
           + QByteArrayLiteral("Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n");
}

bool writeEntry(const QString &path, const QString &executablePath)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return replaceFileContent(path, entryContent(executablePath), FileOps::system());
}

bool removeEntry(const QString &path)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace horolan::autorun
