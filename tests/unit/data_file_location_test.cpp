#include "timekeeping/DataFileLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace horolan;

TEST(DataFileLocation, LogonNameOrSystemIni)
{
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
    QDir().mkpath(r + "/kept/share/horolan");
    QFile kept(r + "/kept/bin/alice.ini");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    QDir().mkpath(r + "/lonely/bin"); // a bin/ without share/horolan is a copy

    struct Case {
        const char *what;
        QString folder, dataHome, expected;
    } const cases[] = {
        {"a copy in a folder of its own", r + "/copy", "", r + "/copy/alice.ini"},
        {"a bin folder that is no install", r + "/lonely/bin", "", r + "/lonely/bin/alice.ini"},
        {"installed, XDG_DATA_HOME unset", r + "/prefix/bin", "", "/home/alice/.local/share/horolan/alice.ini"},
        {"installed, XDG_DATA_HOME set", r + "/prefix/bin", "/data/a", "/data/a/horolan/alice.ini"},
        {"installed, relative XDG_DATA_HOME ignored", r + "/prefix/bin", "rel", "/home/alice/.local/share/horolan/alice.ini"},
        {"installed, a file already beside it", r + "/kept/bin", "/data/a", r + "/kept/bin/alice.ini"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dataFileLocation({c.folder, "alice", c.dataHome, "/home/alice"}), c.expected) << c.what;

    // The change history: beside a copy, in share/horolan of an install.
    EXPECT_EQ(historyFileLocation(r + "/copy"), r + "/copy/history.txt");
    EXPECT_EQ(historyFileLocation(r + "/prefix/bin"), r + "/prefix/share/horolan/history.txt");
}
