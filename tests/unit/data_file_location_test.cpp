/*
 * Checks where the program looks for its data file and its change history, and how it learns the
 * folder of its own binary. Most inputs are handed in as plain values, so the cases do not depend
 * on the environment of the machine. The location test does build real folders, because the choice
 * between a copy and an install rests on what lies on the disk. The last test turns raw link bytes
 * into a path or a reported problem, and then asks about the running process itself.
 */
#include "timekeeping/DataFileLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace horolan;

TEST(DataFileLocation, LogonNameOrSystemIni)
{
    // The logon name becomes the file name. An empty one, or one with slashes that would lead out
    // of the folder, gives System.ini instead.
    EXPECT_EQ(dataFilePath("/opt/horolan", "alice"), "/opt/horolan/alice.ini");
    EXPECT_EQ(dataFilePath("/opt/horolan", ""), "/opt/horolan/System.ini");
    EXPECT_EQ(dataFilePath("/opt/horolan", "../etc/x"), "/opt/horolan/System.ini");
    EXPECT_FALSE(logonName().isEmpty());
}

TEST(DataFileLocation, CopyInstallExistingFileAndDataHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    QDir().mkpath(r + "/copy");
    QDir().mkpath(r + "/prefix/bin");
    QDir().mkpath(r + "/prefix/share/horolan");
    QDir().mkpath(r + "/kept/bin");
    // The kept tree is an install as well, but with a data file already beside the binary.
    QDir().mkpath(r + "/kept/share/horolan");
    QFile kept(r + "/kept/bin/alice.ini");
    // Opening for writing creates the file. It stays empty, as its existence is what counts.
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    QDir().mkpath(r + "/lonely/bin"); // a bin/ without share/horolan is a copy

    struct Case {
        const char *what;
        QString folder, dataHome, expected;
        // The default serves all cases but the last, which gives a relative HOME and so must end
        // in /users/alice, the last value passed to dataFileLocation.
        QString home = "/home/alice";
    } const cases[] = {
        {"a copy in a folder of its own", r + "/copy", "", r + "/copy/alice.ini"},
        {"a bin folder that is no install", r + "/lonely/bin", "", r + "/lonely/bin/alice.ini"},
        {"installed, XDG_DATA_HOME unset", r + "/prefix/bin", "", "/home/alice/.local/share/horolan/alice.ini"},
        {"installed, XDG_DATA_HOME set", r + "/prefix/bin", "/data/a", "/data/a/horolan/alice.ini"},
        {"installed, relative XDG_DATA_HOME ignored", r + "/prefix/bin", "rel",
         "/home/alice/.local/share/horolan/alice.ini"},
        {"installed, a file already beside it", r + "/kept/bin", "/data/a", r + "/kept/bin/alice.ini"},
        {"installed, relative HOME ignored", r + "/prefix/bin", "", "/users/alice/.local/share/horolan/alice.ini",
         "home/alice"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dataFileLocation({c.folder, "alice", c.dataHome, c.home, "/users/alice"}), c.expected) << c.what;

    // The change history: beside a copy, in share/horolan of an install.
    EXPECT_EQ(historyFileLocation(r + "/copy"), r + "/copy/history.txt");
    // In an install the path goes from bin to its sibling share/horolan. Neither history file was
    // made here, so the answer does not depend on finding one.
    EXPECT_EQ(historyFileLocation(r + "/prefix/bin"), r + "/prefix/share/horolan/history.txt");
}

// The binary's folder comes from the bytes the system gives; a name Qt cannot
// hold as text, or none at all, is a problem to report, never an empty folder.
TEST(DataFileLocation, TheExecutablesFolderOrWhyItCannotServe)
{
    // Bytes that are not valid UTF-8 must appear in the path as visible escapes: the single byte
    // E9 becomes the four characters \xE9. A replacement character really present in the name is
    // valid text and must stay usable, so its mere presence in the decoded path cannot serve as
    // the sign of a failure.
    struct Case {
        const char *what;
        QByteArray bytes;
        int readError;
        QString path, folder;
        bool usable;
    } const cases[] = {
        {"plain", "/opt/horolan/horolan", 0, "/opt/horolan/horolan", "/opt/horolan", true},
        {"UTF-8 beyond ASCII", "/home/j\xc3\xbcrgen/\xe2\x82\xac/horolan", 0,
         QString::fromUtf8("/home/j\xc3\xbcrgen/\xe2\x82\xac/horolan"),
         QString::fromUtf8("/home/j\xc3\xbcrgen/\xe2\x82\xac"), true},
        {"a replacement character that is really there", "/tmp/\xef\xbf\xbd/horolan", 0,
         QString::fromUtf8("/tmp/\xef\xbf\xbd/horolan"), QString::fromUtf8("/tmp/\xef\xbf\xbd"), true},
        {"deleted while running", "/opt/h/horolan (deleted)", 0, "/opt/h/horolan (deleted)", "/opt/h", true},
        {"in the root folder", "/horolan", 0, "/horolan", "/", true},
        {"Latin-1", "/tmp/caf\xe9/horolan", 0, "/tmp/caf\\xE9/horolan", "/tmp/caf\\xE9", false},
        {"a cut sequence", "/tmp/\xe2\x82/horolan", 0, "/tmp/\\xE2\\x82/horolan", "/tmp/\\xE2\\x82", false},
        {"an overlong slash", "/tmp/\xc0\xaf/horolan", 0, "/tmp/\\xC0\\xAF/horolan", "/tmp/\\xC0\\xAF", false},
        {"a surrogate", "/tmp/\xed\xa0\x80/horolan", 0, "/tmp/\\xED\\xA0\\x80/horolan", "/tmp/\\xED\\xA0\\x80", false},
        {"too long to read", {}, ENAMETOOLONG, "/long/./horolan", "/long/.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The third value is the path to show when the link could not be read. Of these cases it
        // appears in the last one alone, taken over as it is, with its dot.
        const ExecutableFile file = executableFromLink(c.bytes, c.readError, QStringLiteral("/long/./horolan"));
        EXPECT_EQ(file.path, c.path);
        // For a binary in the root folder this must be "/" and not an empty string.
        EXPECT_EQ(file.folder(), c.folder);
        EXPECT_EQ(file.problem.isEmpty(), c.usable) << file.problem.toStdString();
        if (!c.usable) {
            // The message has to name the cause: the system's text when reading failed, otherwise
            // the folder with its bytes escaped.
            EXPECT_TRUE(file.problem.contains(c.readError ? QStringLiteral("File name too long") : c.folder))
                << file.problem.toStdString();
        }
    }
    // This very process: its binary, named in full.
    const ExecutableFile self = executableOfProcess();
    EXPECT_TRUE(self.problem.isEmpty());
    // On Linux /proc/self/exe is a link to the running binary, which gives a second way to the
    // same path.
    EXPECT_EQ(self.path, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}
