/*
 * Checks the autostart entry in two ways: as text and as a file on disk. The text that execLine
 * and entryContent build from a program path is read back by a small parser of the test's own, so
 * that an error in the escaping cannot cancel itself out. The file tests work in a temporary
 * folder, call writeEntry or removeEntry, and then look at the bytes, the inode, the owner and the
 * links of what stands there. The last test hands a written entry to an outside validator. The
 * tests share no state and can run in any order.
 */
#include "settings/Autorun.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace horolan;

namespace {

// The string escapes of any value of a desktop entry; empty when one is not
// an escape of the Desktop Entry rules.
std::optional<QString> readString(const QString &value)
{
    // One pass from left to right, so what an escape yields is not read again: two backslashes and
    // an s give a backslash and an s, not a space.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            unescaped += value[i];
            continue;
        }
        // Steps onto the character after the backslash. A value that ends in a lone backslash has
        // none there and is refused.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i].unicode()) {
        case 's': unescaped += u' '; break;
        case 'n': unescaped += u'\n'; break;
        case 't': unescaped += u'\t'; break;
        case 'r': unescaped += u'\r'; break;
        case '\\': unescaped += u'\\'; break;
        default: return std::nullopt;
        }
    }
    return unescaped;
}

// A reader that follows the Desktop Entry rules on its own: the string
// escapes of the value first, then the quoting of the Exec key, then the
// field codes. Empty when the line breaks a rule or holds a field code.
std::optional<QStringList> readExec(const QString &value)
{
    // The layers come off in the reverse order of their making. A dollar sign in a path stands in
    // the file as two backslashes and a dollar; the string pass leaves one backslash and the
    // dollar, and the quoting pass leaves the dollar alone. Swapping the passes would refuse or
    // misread such a path.
    const std::optional<QString> string = readString(value);
    if (!string)
        return std::nullopt;
    const QString &unescaped = *string;
    // What an argument may not hold unless it is quoted. The space is left out because it ends an
    // unquoted argument before this list is asked.
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    QStringList arguments;
    qsizetype i = 0;
    while (i < unescaped.size()) {
        // Skips runs of spaces, so two of them in a row make no empty argument. An empty argument
        // can come from a pair of quotes with nothing between them.
        if (unescaped[i] == u' ') {
            ++i;
            continue;
        }
        QString argument;
        if (unescaped[i] == u'"') {
            // The loop has no end condition of its own: running out of text here means that the
            // quote was never closed, which is an error and not an end.
            for (++i;; ++i) {
                if (i == unescaped.size())
                    return std::nullopt; // unclosed quote
                const QChar c = unescaped[i];
                if (c == u'"')
                    break;
                if (c == u'\\') {
                    // Inside quotes a backslash may stand before a double quote, a backtick, a
                    // dollar sign or another backslash, nothing else. The index then rests on the
                    // escaped character, which the append below takes over without its backslash.
                    if (++i == unescaped.size() || !QStringLiteral("\"`$\\").contains(unescaped[i]))
                        return std::nullopt;
                } else if (c == u'`' || c == u'$') {
                    return std::nullopt; // must be escaped inside quotes
                }
                argument += unescaped[i];
            }
            ++i;
            // A closing quote must end the argument. Text that follows it directly, as in "a"b, is
            // refused and not joined on.
            if (i < unescaped.size() && unescaped[i] != u' ')
                return std::nullopt;
        } else {
            for (; i < unescaped.size() && unescaped[i] != u' '; ++i) {
                if (reserved.contains(unescaped[i]))
                    return std::nullopt;
                argument += unescaped[i];
            }
        }
        // Field codes are looked for after the unquoting, in quoted and unquoted arguments alike.
        // A doubled percent sign becomes a single one, so 100%%/%%f reads as 100%/%f; a percent
        // sign at the end or before another character would be a field code or an error, and the
        // path would not survive it.
        QString expanded;
        for (qsizetype k = 0; k < argument.size(); ++k) {
            if (argument[k] != u'%') {
                expanded += argument[k];
                continue;
            }
            if (++k == argument.size() || argument[k] != u'%')
                return std::nullopt;
            expanded += u'%';
        }
        arguments << expanded;
    }
    return arguments;
}

QString valueOf(const QByteArray &entry, const QByteArray &key)
{
    // Keys count while the last header seen was exactly [Desktop Entry]; the first match wins. The
    // value comes back raw, with its escapes, and a missing key gives the same empty string as an
    // empty value. As the entry is split at line feeds, one left unescaped in a path would cut the
    // value short and show up in the comparison.
    bool inMain = false;
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith('['))
            inMain = line == "[Desktop Entry]";
        else if (inMain && line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

} // namespace

// TryExec names the same program, so that the desktop skips the entry once it is gone.
TEST(Autorun, ExecAndTryExecReadBackAsThePath)
{
    // Paths chosen to strain one layer or several at once: spaces and shell characters for the
    // quoting, backslashes for quoting and string escapes together, percent signs for the field
    // codes, tab and line feed for the string escapes, and spaces at the ends, which a careless
    // reader would trim.
    const QString paths[] = {
        QStringLiteral("/usr/bin/horolan"),
        QStringLiteral("/home/ann/My Programs/horolan"),
        QStringLiteral("/opt/\"quoted\"/horolan"),
        QStringLiteral("/opt/it's/horolan"),
        QStringLiteral("/opt/back\\slash\\/horolan"),
        QStringLiteral("/opt/$HOME/$(rm -rf ~)/horolan"),
        QStringLiteral("/opt/`id`/horolan"),
        QStringLiteral("/opt/100%/%f %u %%/horolan"),
        QStringLiteral("/opt/tab\there/new\nline/horolan"),
        QStringLiteral("/opt/Zeiterfassung für Jürgen/horolan"),
        QStringLiteral("/opt/a;b|c&d<e>f*g?h#i~j/horolan"),
        QStringLiteral("/opt/ leading and trailing /horolan "),
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString exec = autorun::execLine(path);
        // A raw line feed would end the key's line and turn the rest of the path into a line of
        // its own.
        EXPECT_FALSE(exec.contains(u'\n'));
        const auto arguments = readExec(exec);
        ASSERT_TRUE(arguments.has_value()) << exec.toStdString();
        // Exactly two arguments: a path with spaces must not fall apart, and the program is
        // started with "hide" after it.
        EXPECT_EQ(*arguments, QStringList({path, QStringLiteral("hide")})) << exec.toStdString();
        const QByteArray entry = autorun::entryContent(path);
        EXPECT_EQ(valueOf(entry, "Exec"), exec);
        // TryExec holds a plain string without quoting or field codes, so readString alone must
        // give the path back. A broken escape yields an empty optional, which equals no path and
        // fails here too.
        EXPECT_EQ(readString(valueOf(entry, "TryExec")), path) << entry.toStdString();
    }
}

TEST(Autorun, AutostartFolderFollowsXdgConfigHome)
{
    // An empty and a relative value both fall back to .config in the home folder, and a trailing
    // slash must not be doubled in the result.
    struct Case {
        const char *configHome;
        const char *folder;
    } cases[] = {
        {"", "/home/ann/.config/autostart"},
        {"/srv/conf/", "/srv/conf/autostart"},
        {"relative/conf", "/home/ann/.config/autostart"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.configHome);
        EXPECT_EQ(autorun::autostartFolder(QString::fromUtf8(c.configHome), QStringLiteral("/home/ann")),
                  QString::fromUtf8(c.folder));
    }
    EXPECT_EQ(autorun::entryPath(QStringLiteral("/x/autostart")), QStringLiteral("/x/autostart/Horolan.desktop"));
}

TEST(Autorun, WriteReplacesRemoveDeletesAndAFailureIsReported)
{
    QTemporaryDir dir;
    // Neither config nor autostart exists yet, so the first write has to make both levels.
    const QString entry = autorun::entryPath(dir.filePath("config/autostart"));

    // The folder is made; an entry of some other program's is overwritten.
    ASSERT_TRUE(autorun::writeEntry(entry, QStringLiteral("/old place/horolan")));
    ASSERT_TRUE(autorun::writeEntry(entry, QStringLiteral("/new place/horolan")));
    EXPECT_EQ(test::readAll(entry), autorun::entryContent(QStringLiteral("/new place/horolan")));
    // Hidden files are counted as well, since a temporary file whose name starts with a dot would
    // otherwise go unnoticed.
    EXPECT_EQ(QDir(dir.filePath("config/autostart")).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file left behind";

    EXPECT_TRUE(autorun::removeEntry(entry));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(autorun::removeEntry(entry)) << "nothing to remove is no failure";

    // An autostart "folder" that is a file: nothing can be written there.
    const QString blocked = dir.filePath("blocked");
    test::writeAll(blocked, "not a folder");
    // Two ways to be blocked: here the autostart folder would have to be made below a file, in the
    // next line the entry's own parent is that file.
    EXPECT_FALSE(autorun::writeEntry(autorun::entryPath(blocked + "/autostart"), QStringLiteral("/usr/bin/horolan")));
    EXPECT_FALSE(autorun::writeEntry(autorun::entryPath(blocked), QStringLiteral("/usr/bin/horolan")));
    EXPECT_EQ(test::readAll(blocked), "not a folder");
}

// A start leaves an entry that holds its bytes already as it is; a changed
// path, or an entry that may not be written, is dealt with as before.
TEST(Autorun, AnEntryThatHoldsItsBytesIsNotRewritten)
{
    QTemporaryDir dir;
    const QString entry = autorun::entryPath(dir.filePath("autostart"));
    // The inode number tells whether the file itself was exchanged, which equal bytes cannot show.
    // lstat looks at the entry's name and not at what a link there would lead to.
    const auto inode = [&entry] {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0);
        return st.st_ino;
    };
    ASSERT_TRUE(autorun::writeEntry(entry, QStringLiteral("/opt/horolan")));
    const ino_t first = inode();

    // The cases build on each other and must keep their order: the third repeats the path that the
    // second has just written. Its bytes therefore match already, yet the read-only mode must make
    // writeEntry report failure and leave the file in place.
    struct Case {
        const char *what;
        const char *path;
        mode_t mode;
        bool written;
        bool kept;
    } const cases[] = {
        {"the same path", "/opt/horolan", 0600, true, true},
        {"a moved program", "/usr/bin/horolan", 0600, true, false},
        {"the same path, the entry made read-only", "/usr/bin/horolan", 0400, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ino_t before = inode();
        ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), c.mode), 0);
        EXPECT_EQ(autorun::writeEntry(entry, QString::fromUtf8(c.path)), c.written);
        EXPECT_EQ(inode() == before, c.kept);
        // Holds for the refused write too, because the entry already has the bytes for that path.
        EXPECT_EQ(test::readAll(entry), autorun::entryContent(QString::fromUtf8(c.path)));
    }
    EXPECT_NE(inode(), first);
}

// Whatever stands at the entry's name, the entry ends as a regular file of
// the user's own and nothing it named or shared a name with changes.
TEST(Autorun, TheEntryIsWrittenOnlyAsARegularFileOfTheUsersOwn)
{
    // plant puts something at the entry's name before the write; victim is the file that must come
    // through unchanged.
    struct Case {
        const char *what;
        std::function<void(const QString &entry, const QString &victim)> plant;
    } const cases[] = {
        {"a link to another file", [](const QString &e, const QString &v) { QFile::link(v, e); }},
        {"a chain of links",
         [](const QString &e, const QString &v) {
             // The entry leads to the hop and the hop to the victim, so looking one link deep
             // would not reveal the real target.
             QFile::link(v, e + ".hop");
             QFile::link(e + ".hop", e);
         }},
        {"a dangling link", [](const QString &e, const QString &v) { QFile::link(v + ".gone", e); }},
        {"a second name of another file",
         [](const QString &e, const QString &v) {
             // A hard link is no symbolic link: lstat shows an ordinary file, and only the link
             // count gives away the second name. Writing in place would change the victim, as both
             // names share one inode.
             EXPECT_EQ(::link(QFile::encodeName(v).constData(), QFile::encodeName(e).constData()), 0);
         }},
        {"someone else's file",
         [](const QString &e, const QString &) {
             test::writeAll(e, "[Desktop Entry]\nExec=other\n");
             // Only root can give it away; for anyone else it stays the user's own.
             EXPECT_TRUE(::chown(QFile::encodeName(e).constData(), 65534, 65534) == 0 || ::geteuid() != 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString victim = dir.filePath("tester.ini");
        const QByteArray days = "[data]\n14.03.2026=5\n15.03.2026=2\n";
        test::writeAll(victim, days);
        const QString entry = autorun::entryPath(dir.filePath("autostart"));
        // The folder has to be there first, or the links and files of plant could not be made.
        QDir().mkpath(dir.filePath("autostart"));
        c.plant(entry, victim);

        ASSERT_TRUE(autorun::writeEntry(entry, QStringLiteral("/opt/horolan")));
        EXPECT_EQ(test::readAll(victim), days);
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(QFileInfo::exists(victim + ".gone"));
        struct stat st {};
        // lstat again, so that a link left at the name is seen as a link and not as the regular
        // file behind it.
        ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        // A count of one proves that the entry no longer shares its inode with the victim.
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(test::readAll(entry), autorun::entryContent(QStringLiteral("/opt/horolan")));
    }
}

TEST(Autorun, EntryPassesTheDesktopFileValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QTemporaryDir dir;
    const QString entry = autorun::entryPath(dir.path());
    // One path that needs the quoting, the string escapes and the doubled percent sign together.
    ASSERT_TRUE(autorun::writeEntry(entry, QStringLiteral("/opt/My \"odd\" $dir/`x`/100%\\/horolan")));
    QProcess process;
    process.start(validator, {entry});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    // The validator's verdict is taken from its exit code and from its words, with both output
    // streams joined so that a message on either one counts.
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("error")) << output.toStdString();
}
