/*
 * Works out where the program's files lie from the folder of its binary, the user's account and
 * the environment. The location functions take that folder and choose between a self-contained
 * copy and an install, and dataFileLocationOfProcess gathers the inputs that dataFileLocation
 * decides on. Separately, executableOfProcess reads the binary's path from /proc, and
 * executableFromLink turns the bytes into a usable path or into a problem with a name fit only for
 * display.
 */
#include "timekeeping/DataFileLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace horolan {

namespace {

// A field of the effective user's entry in the user database; empty when it cannot be read.
QString accountField(char *passwd::*field)
{
    passwd entry{};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    // A missing entry is reported as success with found left null, so both are tested before the
    // field is read.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !(found->*field))
        return {};
    // The field points into buffer, so the text is copied out before buffer goes.
    return QString::fromLocal8Bit(found->*field);
}

} // namespace

QString logonName()
{
    return accountField(&passwd::pw_name);
}

QString accountHome()
{
    const QString home = accountField(&passwd::pw_dir);
    return home.startsWith(u'/') ? home : QStringLiteral("/");
}

QString dataFilePath(const QString &folder, const QString &logon)
{
    // A name that could leave the folder is no logon name for a file.
    const bool usable = !logon.isEmpty() && !logon.contains(u'/') && logon != QLatin1String("..")
                        && logon != QLatin1String(".");
    // In folder /opt/h, the logon "user1" gives /opt/h/user1.ini, while "a/b" or an empty logon
    // gives /opt/h/System.ini.
    return folder + u'/' + (usable ? logon + QStringLiteral(".ini") : QStringLiteral("System.ini"));
}

bool isInstalledFolder(const QString &executableFolder)
{
    const QDir bin(executableFolder);
    // Both tests must hold: /usr/bin counts only if /usr/share/horolan is a folder, so a copy kept
    // in some other bin folder is not taken for an install.
    return bin.dirName() == QLatin1String("bin")
           && QFileInfo(bin.absoluteFilePath(QStringLiteral("../share/horolan"))).isDir();
}

QString dataFileLocation(const DataFilePlace &place)
{
    const QString beside = dataFilePath(place.executableFolder, place.logon);
    if (QFileInfo::exists(beside) || !isInstalledFolder(place.executableFolder))
        return beside;
    // The XDG rules ignore a relative $XDG_DATA_HOME, and so a relative $HOME too.
    const QString home = QDir::isAbsolutePath(place.home) ? place.home : place.accountHome;
    // An empty or relative $XDG_DATA_HOME falls back to the home folder: with home /home/user1 and
    // logon user1 the file is /home/user1/.local/share/horolan/user1.ini.
    const QString dataHome = QDir::isAbsolutePath(place.xdgDataHome) ? place.xdgDataHome
                                                                     : home + QStringLiteral("/.local/share");
    return dataFilePath(QDir::cleanPath(dataHome) + QStringLiteral("/horolan"), place.logon);
}

QString programFileLocation(const QString &executableFolder, const QString &fileName)
{
    // cleanPath resolves the ".." in the text, so /usr/bin becomes /usr/share/horolan.
    const QString folder = isInstalledFolder(executableFolder)
                               ? QDir::cleanPath(executableFolder + QStringLiteral("/../share/horolan"))
                               : executableFolder;
    return folder + u'/' + fileName;
}

QString historyFileLocation(const QString &executableFolder)
{
    return programFileLocation(executableFolder, QStringLiteral("history.txt"));
}

QString dataFileLocationOfProcess(const QString &executableFolder)
{
    // The default serves only when $HOME is unset; a $HOME set to the empty text stays empty, is
    // not absolute, and so leads to accountHome.
    const QString home = qEnvironmentVariable("HOME", QDir::homePath());
    // The user database is asked only when $HOME cannot serve.
    return dataFileLocation({executableFolder, logonName(), qEnvironmentVariable("XDG_DATA_HOME"), home,
                             QDir::isAbsolutePath(home) ? QString() : accountHome()});
}

// Walks the bytes one UTF-8 sequence at a time and escapes what does not decode: the bytes 61 FF
// 62 give a\xFFb.
QString shownFileName(const QByteArray &bytes)
{
    QString shown;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = uchar(bytes[i]);
        // The lead byte's high bits give the sequence length: 0xC3 shifted right by 5 is 6, so 2
        // bytes. A stray continuation byte such as 0x80 matches no case and gets 0.
        const qsizetype length = lead < 0x80           ? 1
                                 : (lead >> 5) == 0x6  ? 2
                                 : (lead >> 4) == 0xE  ? 3
                                 : (lead >> 3) == 0x1E ? 4
                                                       : 0;
        // Only a sequence that comes back as the same bytes is UTF-8 (no
        // overlong forms, no surrogates).
        const QByteArray sequence = bytes.mid(i, length);
        const QString decoded = QString::fromUtf8(sequence);
        // The size differs from length when the name ends in the middle of a sequence.
        if (length > 0 && sequence.size() == length && decoded.toUtf8() == sequence) {
            shown += decoded;
            i += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, u'0');
            // Only the lead byte is skipped, so a valid character right after a broken one is
            // still shown as text.
            ++i;
        }
    }
    return shown;
}

QString ExecutableFile::folder() const
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/app" gives "/", and a path without a slash gives an ellipsis, as its folder is unknown.
    return slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QString(QChar(0x2026));
}

ExecutableFile executableFromLink(const QByteArray &bytes, int readError, const QString &nameShown)
{
    if (readError != 0)
        return {nameShown, QStringLiteral("The path of the program's own file cannot be read: ")
                               + QString::fromLocal8Bit(std::strerror(readError))};
    const QString path = QString::fromUtf8(bytes);
    // Invalid bytes decode to replacement characters and do not encode back to themselves, so the
    // round trip finds a path that Qt could not open by this text.
    if (path.toUtf8() != bytes) {
        const ExecutableFile shown{shownFileName(bytes), {}};
        return {shown.path, QStringLiteral("The name of the program's folder ") + shown.folder()
                                + QStringLiteral(" is not UTF-8 text: move the program to a folder whose name is.")};
    }
    return {path, {}};
}

ExecutableFile executableOfProcess()
{
    QByteArray bytes(4096, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", bytes.data(), std::size_t(bytes.size()));
        if (length < 0)
            break;
        // readlink cuts a long path without an error and adds no terminator. A result that fills
        // the buffer may therefore be cut, and is read again with twice the room.
        if (length < bytes.size()) {
            bytes.truncate(length);
            return executableFromLink(bytes, 0, {});
        }
        bytes.resize(bytes.size() * 2);
    }
    // Saved at once, because the file calls below can change errno.
    const int error = errno;
    // Shown only: the command line's first word, from the working folder when it is relative.
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    QByteArray shown = commandLine.open(QIODevice::ReadOnly) ? commandLine.read(65536) : QByteArray();
    // The words in cmdline are separated by zero bytes, so the first one ends the program's name.
    shown.truncate(shown.indexOf('\0') < 0 ? shown.size() : shown.indexOf('\0'));
    // A word without a slash was not given as a path, so it stays as it is and folder() shows the
    // ellipsis for it.
    if (!shown.startsWith('/') && shown.contains('/')) {
        // With a null buffer getcwd allocates the text itself, so it must be released with free.
        const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
        if (cwd)
            shown = QByteArray(cwd.get()) + '/' + shown;
    }
    return executableFromLink({}, error, shownFileName(shown));
}

} // namespace horolan
