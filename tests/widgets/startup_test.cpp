/*
 * Runs the whole program through its start, its timed ticks and its end, with a fake clock and a
 * data file in a temporary folder. Each test prepares the data file and the arguments first,
 * because the program reads its environment while it is being constructed and started. It then
 * runs the start sequence and compares what the window, the tray hint, the message boxes and the
 * file show. Time passes for the tallies when a test advances the fake ticks, so the expected
 * figures are exact.
 */
#include "settings/Options.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TForm1.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace horolan;
using namespace horolan::test;

namespace {

// The two lists run in parallel: the same index names the same figure in either skin, which the
// loops below rely on.
const char *const ModernEdits[] = {"Edit_SinceRestart", "Edit_Today", "Edit_ThisMonth", "Edit_Total"};
const char *const ClassicEdits[] = {"Edit_SinceRestart2", "Edit_Today2", "Edit_ThisMonth2", "Edit_Total2"};

QString editText(const QWidget &window, const char *name)
{
    // A missing field yields a text that no figure can equal, so the comparison fails readably
    // instead of following a null pointer.
    const auto *edit = window.findChild<QLineEdit *>(QLatin1String(name));
    return edit ? edit->text() : QStringLiteral("<missing>");
}

} // namespace

// Started hidden in the tray: the window's controls do not exist until it is
// first shown (laying text out loads fonts), the hint follows every tick, and
// the fields show the tallies as soon as the window is opened. A window
// opened before the first tick shows "Refreshing".
TEST(StartUp, FiguresShowRefreshingUntilTheFirstTickThenTheTallies)
{
    {
        // In a scope of its own, so that this program is gone before the next one starts.
        TestEnvironment early;
        Program program(early.env);
        TForm1 &form = program.mainWindow();
        form.ensureBuilt();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(editText(form, ModernEdits[i]), "Refreshing");
            EXPECT_EQ(editText(form, ClassicEdits[i]), "Refreshing");
        }
    }
    TestEnvironment t;
    // The fake day is 15 March 2026, so 1.5 hours are already booked for today and 10 for an
    // earlier day of the same month. One more minute gives 01:31:00 today and 11:31:00 for both
    // the month and the total.
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.03.2026\n[data]\n01.03.2026=10\n15.03.2026=1.5\n");
    Program program(t.env);
    TForm1 &form = program.mainWindow();
    t.ticks.advanceMinutes(1);
    runStartSequence(program);
    EXPECT_EQ(trayIcon(program)->hint(), "         Horolan\nToday= 01:31:00\nTotal  = 11:31:00");
    EXPECT_FALSE(form.isBuilt());
    EXPECT_TRUE(form.findChildren<QLineEdit *>().isEmpty()) << "no field made while hidden";
    EXPECT_TRUE(form.findChildren<QLabel *>().isEmpty()) << "no label made while hidden";
    trayIcon(program)->showMainWindow();
    EXPECT_EQ(editText(form, "Edit_SinceRestart"), "00:01:01");
    EXPECT_EQ(editText(form, "Edit_Today"), "01:31:00");
    EXPECT_EQ(editText(form, "Edit_ThisMonth"), "11:31:00");
    EXPECT_EQ(editText(form, "Edit_Total"), "11:31:00");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editText(form, ClassicEdits[i]), editText(form, ModernEdits[i]));
    EXPECT_EQ(trayIcon(program)->hint(), "         Horolan\nToday= 01:31:00\nTotal  = 11:31:00");
    EXPECT_EQ(program.session().timeKeeping().currentDay(), t.days.day);
    EXPECT_FALSE(timer(program.life(), "TimerInit")->isActive());
    // The file keeps hours cut to three decimals, not rounded: 1.5 + 1/60 = 1.51666... is stored
    // as 1.516.
    EXPECT_EQ(IniStore(t.env.dataFilePath).readString("data", "15.03.2026", ""), "1.516");
}

TEST(StartUp, AnyArgumentKeepsTheMainWindowHidden)
{
    // The values differ in case, meaning and number to show that the presence of an argument
    // decides and not its text.
    const QStringList cases[] = {{"HIDE"}, {"x"}, {"Hide", "other"}};
    for (const QStringList &arguments : cases) {
        TestEnvironment t;
        t.env.arguments = arguments;
        Program program(t.env);
        TForm1 &form = program.mainWindow();
        runStartSequence(program);
        EXPECT_FALSE(form.isVisible()) << arguments.join(' ').toStdString();
    }
    // The counterpart without arguments, without which a window that never opens would pass the
    // loop above.
    TestEnvironment t;
    t.env.arguments = {};
    Program program(t.env);
    TForm1 &form = program.mainWindow();
    runStartSequence(program);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(400, 145));
}

TEST(StartUp, AnUnwritableDataFileReportsFileErrorWithoutTicking)
{
    TestEnvironment t;
    // A folder at the data file's path cannot be opened for writing by any user. Permission bits
    // would not stop a test run as root.
    QDir(t.dir.path()).mkdir("tester.ini");
    Program program(t.env);
    TForm1 &form = program.mainWindow();
    // The failure is already known after construction; the start sequence turns it into the box.
    EXPECT_TRUE(program.session().timeKeeping().dataFileFailed());
    // Has to exist before the start sequence runs, since the box opens during it.
    MessageBoxAnswer answer;
    runStartSequence(program);
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.title, "File Error");
    EXPECT_EQ(answer.text, "Cannot write to " + t.env.dataFilePath);
    EXPECT_EQ(answer.icon, QMessageBox::Warning);
    EXPECT_EQ(editText(form, "Edit_Today"), "Refreshing");
    EXPECT_FALSE(tickTimer(program.session())->isActive());
}

// The start ends on the box, and leaves the file as the other format wrote it.
TEST(StartUp, InitDatesInAnotherFormatReportHorolanErrorAndWriteNothing)
{
    TestEnvironment t;
    // The slashes in the two init dates do not match the program's format with dots, while the
    // day's own entry does.
    const QByteArray stored = "[init]\nstartdata=01/03/2026\nstopdata=14/03/2026\n[data]\n15.03.2026=2\n";
    writeAll(t.env.dataFilePath, stored);
    auto program = std::make_unique<Program>(t.env);
    MessageBoxAnswer answer;
    t.ticks.advanceMinutes(1);
    runStartSequence(*program);
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.title, "Horolan Error");
    EXPECT_EQ(answer.icon, QMessageBox::Critical);
    EXPECT_EQ(answer.text,
              "     Data format from file and Date format (15.03.2026) are different!\nYou may delete the file "
                  + t.env.dataFilePath + "\n or change the Regional Settings->DateSeparator to \".\"");
    EXPECT_FALSE(tickTimer(program->session())->isActive());
    // Gives the final tick a minute it could book, so that the unchanged file proves something.
    t.ticks.advanceMinutes(1);
    program.reset(); // the destroy handler's final tick
    // Compared byte for byte, so even a rewrite with the same values in another layout would fail.
    EXPECT_EQ(readAll(t.env.dataFilePath), stored);
}

TEST(StartUp, TheDestroyHandlerBooksTheFinalTickOnce)
{
    TestEnvironment t;
    auto program = std::make_unique<Program>(t.env);
    runStartSequence(*program);
    t.ticks.advanceMinutes(1);
    program->session().end();
    // One minute is 1/60 = 0.01666... hours, cut to 0.016.
    EXPECT_EQ(IniStore(t.env.dataFilePath).readString("data", "15.03.2026", ""), "0.016");
    t.ticks.advanceMinutes(1);
    program.reset();
    // A second booking at destruction would have made it two minutes, 0.033.
    EXPECT_EQ(IniStore(t.env.dataFilePath).readString("data", "15.03.2026", ""), "0.016");
}

// A box that blocked the loop inside the timer's event would stop the ticks
// until someone clicked OK: the hours since the failure would never be saved.
TEST(StartUp, FailedTimedTicksAreShownOnceWhileTheTicksGoOnAndTheFirstGoodOneSavesAll)
{
    TestEnvironment t;
    Program program(t.env);
    TForm1 &form = program.mainWindow();
    runStartSequence(program);
    form.show();
    // The file has to go first, as a folder cannot be made under a name that is taken.
    QFile::remove(t.env.dataFilePath);
    QDir(t.dir.path()).mkdir("tester.ini");

    // A tick every 5 ms lets the event loop run through many of them within the timeouts below.
    tickTimer(program.session())->setInterval(5);
    // Searches anew at each call, so it finds boxes opened since the last one and leaves out
    // closed ones.
    const auto box = [] {
        QList<QMessageBox *> boxes;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                boxes << b;
        return boxes;
    };
    int failed = 0;
    QObject::connect(tickTimer(program.session()), &QTimer::timeout, [&] {
        t.ticks.advanceMinutes(1);
        // Counts every timeout, including those after the file can be written again; the sum below
        // depends on that.
        ++failed;
    });
    // Waiting runs the event loop. Five timeouts also give a second box the chance to appear,
    // which the next check rules out.
    QTRY_VERIFY_WITH_TIMEOUT(failed >= 5, 3000); // the ticks go on while the box is open
    ASSERT_EQ(box().size(), 1);
    EXPECT_EQ(box().first()->windowTitle(), "Horolan");
    EXPECT_EQ(box().first()->text(), "Unable to write to " + t.env.dataFilePath);
    EXPECT_EQ(box().first()->windowModality(), Qt::NonModal);
    EXPECT_EQ(editText(form, "Edit_Today"), "00:00:00"); // figures stay as the last good tick left them

    QDir(t.dir.path()).rmdir("tester.ini"); // the disk has room again
    // The file comes back with the first tick that can write, so its existence marks the recovery.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(t.env.dataFilePath), 3000);
    // Stopped before reading, so that the file and the counter no longer change between the two.
    tickTimer(program.session())->stop();
    const double stored = horolan::IniStore(t.env.dataFilePath).readNumber("data", "15.03.2026", 0, t.env.format);
    // The minute added at the last timeout may not have been booked by a tick yet, hence one less.
    // With 6 timeouts at least 5/60 = 0.0833 hours are due, and 0.002 allows for the cut decimals.
    EXPECT_GE(stored, (failed - 1) / 60.0 - 0.002); // every minute counted meanwhile, cut to 3 decimals
    // The recovery neither closes the box nor opens another; it stays until someone closes it.
    EXPECT_EQ(box().size(), 1);
    box().first()->close();
}
