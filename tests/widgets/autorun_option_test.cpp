#include "app/Program.h"
#include "settings/Autorun.h"
#include "settings/TFormOptions.h"
#include "shell/TForm1.h"
#include "timekeeping/IniStore.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace horolan;
using namespace horolan::test;

namespace {

// The program over a temporary data file whose autostart entry lies beside it.
struct Autorun : ::testing::Test {
    TestEnvironment t;
    std::unique_ptr<Program> program;

    void start(const QByteArray &init = {})
    {
        if (!init.isNull())
            writeAll(t.env.dataFilePath, "[init]\n" + init);
        program = std::make_unique<Program>(t.env);
        buildWindows(*program);
        runStartSequence(*program);
    }
    // Closing the options window saves the options, as a user's close does.
    void restart()
    {
        program->optionsWindow().close();
        program.reset();
        start();
    }
    QCheckBox *box() { return program->optionsWindow().findChild<QCheckBox *>(QStringLiteral("CheckBoxAutorun")); }
    QByteArray entry() const { return readAll(t.env.autostartEntry); }
    bool entryExists() const { return QFileInfo::exists(t.env.autostartEntry); }
    QByteArray expectedEntry() const { return autorun::entryContent(t.env.executablePath); }
    void TearDown() override { program.reset(); }
};

} // namespace

TEST_F(Autorun, EveryStartWithTheOptionOnWritesTheEntryAndCorrectsAStaleOne)
{
    struct Case {
        const char *what;
        QByteArray init;
    } const cases[] = {
        {"no data file yet", QByteArray()},
        {"no autorun key", "splash=1\n"},
        {"autorun on", "autorun=1\n"},
        {"not a number: the default", "autorun=yes\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(t.env.dataFilePath);
        // An entry left by a copy that has moved since.
        ASSERT_TRUE(autorun::writeEntry(t.env.autostartEntry, QStringLiteral("/old place/horolan")));
        start(c.init);
        EXPECT_TRUE(box()->isChecked());
        EXPECT_TRUE(program->options().autorun());
        EXPECT_EQ(entry(), expectedEntry());
        program.reset();
    }
}

TEST_F(Autorun, UntickingRemovesTheEntryAndTickingWritesItAgain)
{
    start();
    ASSERT_TRUE(entryExists());
    box()->click();
    EXPECT_FALSE(program->options().autorun());
    EXPECT_FALSE(entryExists());
    box()->click();
    EXPECT_TRUE(program->options().autorun());
    EXPECT_EQ(entry(), expectedEntry());
}

TEST_F(Autorun, TheChoiceIsKeptAcrossARestart)
{
    start();
    box()->click(); // off
    restart();
    EXPECT_FALSE(box()->isChecked());
    EXPECT_FALSE(entryExists()) << "an unticked box stays unticked and the entry does not come back";
    EXPECT_EQ(IniStore(t.env.dataFilePath).readString("init", "autorun", ""), "0");

    box()->click(); // on again
    restart();
    EXPECT_TRUE(box()->isChecked());
    EXPECT_EQ(entry(), expectedEntry());

    // "Default" turns it back on and writes the entry.
    box()->click();
    ASSERT_FALSE(entryExists());
    program->optionsWindow().ButtonDefaultClick();
    EXPECT_TRUE(box()->isChecked());
    EXPECT_EQ(entry(), expectedEntry());
}

TEST_F(Autorun, AnEntryThatCannotBeWrittenTurnsTheBoxOffSilently)
{
    // The autostart "folder" is a file: the tests run as root, so rights would not stop the write.
    writeAll(QFileInfo(t.env.autostartEntry).absolutePath(), "in the way");
    start("autorun=1\n");
    EXPECT_FALSE(box()->isChecked());
    EXPECT_FALSE(program->options().autorun());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    box()->click(); // the user tries again
    EXPECT_FALSE(box()->isChecked());
    EXPECT_FALSE(program->options().autorun());
    EXPECT_EQ(readAll(QFileInfo(t.env.autostartEntry).absolutePath()), "in the way");

    restart();
    EXPECT_FALSE(box()->isChecked()) << "off after every start while it cannot be written";
    EXPECT_EQ(IniStore(t.env.dataFilePath).readString("init", "autorun", ""), "1")
        << "the failure changes what the run shows, not the choice";

    // Once the folder is mended, the next start writes the entry again.
    program->optionsWindow().close();
    program.reset();
    QFile::remove(QFileInfo(t.env.autostartEntry).absolutePath());
    start();
    EXPECT_TRUE(box()->isChecked());
    EXPECT_EQ(entry(), expectedEntry());
}

// A link at the entry's name (to the data file, or to nothing) is replaced
// by the entry; what it named keeps every byte, and the option stays on.
TEST_F(Autorun, ALinkAtTheEntryIsReplacedAndWhatItNamedIsUntouched)
{
    const QByteArray days = "[init]\nstartdata=01.03.2026\n[data]\n01.03.2026=4\n14.03.2026=3\n";
    for (const QString &named : {t.env.dataFilePath, t.dir.filePath("gone.ini")}) {
        SCOPED_TRACE(named.toStdString());
        writeAll(t.env.dataFilePath, days);
        QFile::remove(t.env.autostartEntry);
        QDir().mkpath(QFileInfo(t.env.autostartEntry).absolutePath());
        ASSERT_TRUE(QFile::link(named, t.env.autostartEntry));
        start();
        EXPECT_TRUE(box()->isChecked());
        EXPECT_FALSE(QFileInfo(t.env.autostartEntry).isSymLink());
        EXPECT_EQ(entry(), expectedEntry());
        const IniStore store(t.env.dataFilePath);
        EXPECT_EQ(store.readString("data", "01.03.2026", ""), "4");
        EXPECT_EQ(store.readString("data", "14.03.2026", ""), "3");
        EXPECT_FALSE(readAll(t.env.dataFilePath).contains("Desktop Entry"));
        EXPECT_FALSE(QFileInfo::exists(t.dir.filePath("gone.ini")));
        program.reset();
    }
}
