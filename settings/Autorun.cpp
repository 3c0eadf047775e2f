#include "settings/Autorun.h"

#include "settings/Options.h"
#include "timekeeping/FileOps.h"
#include "timekeeping/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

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
    return entryPath(
        autostartFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME", QDir::homePath())));
}

// Any string value of a desktop entry: a reader undoes these escapes first.
static QString escapedValue(const QString &text)
{
    QString value;
    for (const QChar c : text) {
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

// One argument quoted as the Exec key wants it, then escaped once more as
// any string value is.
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
    return escapedValue(quoted);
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
           + "Exec=" + execLine(executablePath).toUtf8()
           + "\n"
           // The desktop skips the entry once the program is gone (removed, its build folder deleted).
           + "TryExec=" + escapedValue(executablePath).toUtf8() + "\n"
           + QByteArrayLiteral("Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n");
}

namespace {

// The user's own writable entry that already holds these bytes: each start
// would otherwise spend a rewrite and two waits for the disk on it.
bool holdsAlready(const QString &path, const QByteArray &content)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1
        || (st.st_mode & 0222) == 0 || st.st_size != content.size())
        return false;
    const std::optional<RegularFileContent> read = readRegularFile(name, 0);
    return read && read->bytes == content;
}

} // namespace

bool writeEntry(const QString &path, const QString &executablePath)
{
    const QByteArray content = entryContent(executablePath);
    if (holdsAlready(path, content))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The entry is the user's own file: a link there must not carry it into
    // whatever the link names (the data file, say).
    return replaceFileContent(path, content, FileOps::system(), AtLink::Replace);
}

bool removeEntry(const QString &path)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return QFile::remove(path);
}

} // namespace horolan::autorun

namespace horolan {

AutorunEntry::AutorunEntry(Options &options, QString entryPath, QString executablePath, QObject *parent)
    : QObject(parent), options_(options), entryPath_(std::move(entryPath)), executablePath_(std::move(executablePath))
{
    connect(&options_, &Options::autorunChanged, this, &AutorunEntry::apply);
    // The load signals only a change; the entry is checked at every start.
    connect(&options_, &Options::loaded, this, [this] { apply(options_.autorun()); });
}

void AutorunEntry::apply(bool on)
{
    if (!on) {
        autorun::removeEntry(entryPath_);
        return;
    }
    if (entryPath_.isEmpty() || executablePath_.isEmpty() || !autorun::writeEntry(entryPath_, executablePath_))
        options_.autorunEntryFailed();
}

} // namespace horolan
