/*
 * Runs the statistics window inside a complete Program with a fake clock and a temporary data
 * file, and checks it through its child widgets, found by object name. The fixture writes the
 * user's file, builds the program and starts it; each test then shows or rebuilds the window,
 * clicks its labels or changes files and clock, and reads the result back from the grid's model
 * and the summary list. Modal dialogs are answered by objects that must exist before the click
 * that opens them. Expected grid sizes follow from the date range in the file: one column of
 * labels plus one per month.
 */
#include "app/Program.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "statistics/StatisticsGridModel.h"
#include "shell/TForm1.h"
#include "statistics/TFormStatistics.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace horolan::test {
namespace {

// Answers the next file dialog with a path, or cancels it when the path is empty.
struct FileDialogAnswer {
    QString title, filter;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool seen = false;

    // Works in two steps: the first lambda recognises the dialog and records what it shows, the
    // second closes it. The first captures this, so the object has to stay in place while a dialog
    // may come.
    explicit FileDialogAnswer(const QString &path)
        : answer_(
            [this](QWidget *modal) {
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                // Other modal widgets are left alone. This lets a MessageBoxAnswer live beside
                // this object when loading a file ends in an error box.
                if (!dialog)
                    return false;
                seen = true;
                title = dialog->windowTitle();
                filter = dialog->nameFilters().join(u';');
                mode = dialog->fileMode();
                return true;
            },
            [path](QWidget *modal) {
                // The unchecked cast relies on the first lambda having accepted this widget as a
                // QFileDialog.
                auto *dialog = static_cast<QFileDialog *>(modal);
                if (path.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // Its name field ignores a selection while it has the focus.
                if (QWidget *focused = dialog->focusWidget())
                    focused->clearFocus();
                dialog->selectFile(path);
                // accept() is public in QDialog and virtual, so the call through the base class
                // still runs the file dialog's own handling of the selected name.
                static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides its override
            })
    {}

private:
    // Declared last, so the fields its lambdas write are initialised before it and outlive it.
    ModalAnswer answer_;
};

// Tests start with the program running and the statistics window not yet shown. A build for 15
// March 2026 covers January to March, because startdata is 30.01.2026 and the file has no
// stopdata.
class StatisticsWindow : public ::testing::Test {
protected:
    // Declared before program, which is built on t.env, so the environment is destroyed after it.
    TestEnvironment t;
    std::unique_ptr<Program> program;
    TForm1 *form1 = nullptr;
    TFormStatistics *window = nullptr;
    QTableView *grid = nullptr;
    QTableWidget *list = nullptr;

    // The data file has to be in place before the start sequence runs. A fatal failure of the
    // ASSERT at the end keeps the test body from running with null pointers.
    void SetUp() override
    {
        // The user's own file: today is 15 March 2026 on the fake clock.
        writeAll(t.env.dataFilePath,
                 "[init]\nstartdata=30.01.2026\nmodernskin=1\n[data]\n31.01.2026=2.5\n14.03.2026=1\n");
        program = std::make_unique<Program>(t.env);
        buildWindows(*program);
        form1 = &program->mainWindow();
        window = &program->statisticsWindow();
        runStartSequence(*program);
        grid = window->findChild<QTableView *>(QStringLiteral("StringGrid1"));
        list = window->findChild<QTableWidget *>(QStringLiteral("ValueListEditor1"));
        ASSERT_TRUE(grid && list);
    }

    // Destroys the windows as well, so form1, window, grid and list dangle from here on.
    void TearDown() override { program.reset(); }

    // A missing widget fails the test but still returns null: ASSERT cannot be used in a function
    // that returns a value. Callers that must not go on check the pointer themselves.
    template <class T>
    T *control(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Row 0 is the horizontal header and the model's rows follow from 1, so the row number of a
    // day is its day of the month: cell(31, 1) reads model row 30 in the first month's column.
    QString cell(int gridRow, int column) const
    {
        if (gridRow == 0)
            return grid->model()->headerData(column, Qt::Horizontal).toString();
        return grid->model()->index(gridRow - 1, column).data().toString();
    }

    // Looks an item up by its text in the first column, so tests don't depend on the order of
    // rows. The marker for a missing item differs from an item with an empty value.
    QString summary(const char *item) const
    {
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 0)->text() == QLatin1String(item))
                return list->item(row, 1)->text();
        return QStringLiteral("<missing>");
    }

    // The name is the same for each call, so a second call in one test replaces the first file. It
    // also shows up as "File name" in the summary.
    QString otherFile(const QByteArray &content)
    {
        const QString path = t.dir.filePath(QStringLiteral("other.ini"));
        writeAll(path, content);
        return path;
    }

    // Goes the user's way, through the label and the dialog. The dialog has to open and close
    // within the click, as seen is checked right after it.
    void loadFile(const QString &path)
    {
        FileDialogAnswer answer(path);
        QTest::mouseClick(control<QLabel>("LabelCenter13"), Qt::LeftButton);
        EXPECT_TRUE(answer.seen);
    }
};

TEST_F(StatisticsWindow, ControlsTextsAndPlaces)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Statistics"));
    EXPECT_EQ(window->size(), QSize(400, 300));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_FALSE(window->isVisible());

    struct Expected {
        const char *name;
        QRect place;
        const char *text;
    };
    // Each Contur label surrounds its Center label by 2 pixels on every side: LabelCenter12 at
    // 255, 45 with 136 x 16 gives 253, 43 with 140 x 20.
    const Expected labels[] = {
        {"ImageStatistics", {0, 0, 400, 201}, ""},
        {"LabelStatistics", {157, 0, 85, 22}, "Statistics"},
        {"LabelLine", {10, 25, 380, 1}, ""},
        {"ImageIcon", {10, 5, 16, 20}, ""},
        {"LabelCenter11", {374, 7, 14, 14}, "X"},
        {"LabelContur11", {372, 5, 18, 18}, ""},
        {"LabelCenter12", {255, 45, 136, 16}, "Refresh"},
        {"LabelContur12", {253, 43, 140, 20}, ""},
        {"LabelCenter13", {255, 69, 136, 16}, "Load File"},
        {"LabelContur13", {253, 67, 140, 20}, ""},
    };
    for (const Expected &e : labels) {
        SCOPED_TRACE(e.name);
        const QLabel *label = control<QLabel>(e.name);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->geometry(), e.place);
        EXPECT_EQ(label->text(), QLatin1String(e.text));
    }
    const QLabel *face = control<QLabel>("LabelCenter12");
    EXPECT_EQ(face->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_EQ(face->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(control<QLabel>("LabelContur12")->palette().color(QPalette::Window), QColor(Qt::black));

    const QCheckBox *box = control<QCheckBox>("CheckBox_Format");
    EXPECT_EQ(box->text(), QStringLiteral("Show as hh:mm:ss"));
    EXPECT_EQ(box->geometry(), QRect(255, 98, 130, 15));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->palette().color(box->backgroundRole()), QColor(0, 95, 0));
    // isHidden() means hidden in its own right. isVisible() would be false for every child here,
    // since the window itself has not been shown.
    for (const char *name : {"ButtonRefresh", "ButtonLoadFile"})
        EXPECT_TRUE(control<QPushButton>(name)->isHidden()) << name;

    EXPECT_EQ(list->geometry(), QRect(2, 33, 247, 98));
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Items"));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    EXPECT_EQ(list->columnWidth(0), 86);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A model computed on demand, never one widget item per cell.
    EXPECT_EQ(qobject_cast<QTableWidget *>(grid), nullptr);
    // 31 days, an empty row and "All". Before the first build there is one value column beside the
    // labels.
    EXPECT_EQ(grid->model()->rowCount(), 33);
    EXPECT_EQ(grid->model()->columnCount(), 2);
    for (int row = 1; row <= 31; ++row)
        EXPECT_EQ(cell(row, 0), QString::number(row));
    EXPECT_EQ(cell(0, 0), QString());
    EXPECT_EQ(cell(32, 0), QString());
    EXPECT_EQ(cell(33, 0), QStringLiteral("All"));
    EXPECT_EQ(grid->columnWidth(0), 18);
    EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), 55);
    EXPECT_EQ(grid->rowHeight(0), 16);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(220, 240, 220));
    EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(0, 64, 0));
}

TEST_F(StatisticsWindow, EveryShowingRebuildsFromTheUsersFile)
{
    window->showRebuilt();
    ASSERT_EQ(grid->model()->columnCount(), 4); // labels, January to March
    EXPECT_EQ(cell(0, 1), QStringLiteral("1.2026"));
    EXPECT_EQ(cell(31, 1), QStringLiteral("2.5"));
    // 29 January lies one day before startdata and stays empty, as does 16 March below, one day
    // after the current day.
    EXPECT_EQ(cell(29, 1), QString());
    EXPECT_EQ(cell(14, 3), QStringLiteral("1"));
    EXPECT_EQ(cell(16, 3), QString());
    EXPECT_EQ(summary("File name"), QStringLiteral("tester.ini"));
    // Without stopdata in the file the range ends at the current day.
    EXPECT_EQ(summary("Counting up to"), QStringLiteral("15.03.2026"));
    // 2.5 hours on 31 January and 1 hour on 14 March.
    EXPECT_EQ(summary("Total h"), QStringLiteral("3.5"));
    EXPECT_EQ(list->rowCount(), 9);
    // Beside the vertical scroll bar the value column narrows; no horizontal
    // bar takes rows away from the small list. The view lays them out later.
    const auto filled = [&] { return list->columnWidth(0) + list->columnWidth(1) == list->viewport()->width(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->verticalScrollBar()->isVisible() && filled(); }, 1000));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->columnWidth(0), 86);
    EXPECT_EQ(list->columnWidth(1), 157 - list->verticalScrollBar()->width());

    QTest::mouseClick(control<QLabel>("LabelCenter11"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(summary("Total h"), QStringLiteral("3.5")); // hidden, not emptied

    // A range within one month leaves two columns, so the column count alone shows that the old
    // build is gone.
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.03.2026\nstopdata=15.03.2026\n[data]\n02.03.2026=4\n");
    window->showRebuilt();
    EXPECT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(cell(2, 1), QStringLiteral("4"));
    EXPECT_EQ(summary("Total h"), QStringLiteral("4"));
    window->close();

    // The content written next holds no hours, so a total of 4 can only be left over from the
    // build before the refusal.
    program->session().timeKeeping().refuseDataFile(t.env.dataFilePath, QStringLiteral("refused"));
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.02.2026\nstopdata=15.03.2026\n");
    window->showRebuilt();
    EXPECT_EQ(summary("Total h"), QStringLiteral("4")); // a failed data file is never read
}

// A loaded file is shown only until the next rebuild: both the format box and the refresh label go
// back to the user's own file.
TEST_F(StatisticsWindow, RefreshAndFormatShowTheUsersFileAfterLoadFile)
{
    window->showRebuilt();
    const QString other = otherFile("[init]\nstartdata=01.05.2005\nstopdata=03.05.2005\n[data]\n02.05.2005=2.5\n");

    loadFile(other);
    ASSERT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("5.2005"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("2.5"));
    EXPECT_EQ(summary("File name"), QStringLiteral("other.ini"));

    // The click changes the format and rebuilds at once, so the columns return from May 2005 to
    // January to March 2026, and 2.5 hours read 02:30:00.
    control<QCheckBox>("CheckBox_Format")->click();
    ASSERT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(cell(31, 1), QStringLiteral("02:30:00"));
    EXPECT_EQ(summary("File name"), QStringLiteral("tester.ini"));
    EXPECT_EQ(summary("Total h"), QStringLiteral("3.5")); // the summary stays in hours

    // The box is still checked, so the loaded file now appears in the time format too.
    loadFile(other);
    EXPECT_EQ(cell(2, 1), QStringLiteral("02:30:00"));
    // These minutes are not in the data file yet. They can reach row 15 of the March column only
    // if the refresh books them before it reads.
    t.ticks.advanceMinutes(30);
    QTest::mouseClick(control<QLabel>("LabelCenter12"), Qt::LeftButton);
    ASSERT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(summary("File name"), QStringLiteral("tester.ini"));
    EXPECT_EQ(cell(15, 3), QStringLiteral("00:30:00")); // the refresh counted the elapsed time first
}

TEST_F(StatisticsWindow, TheFileDialogAndItsCancel)
{
    window->showRebuilt();
    // An empty path makes the answer reject the dialog. The object is used directly instead of
    // loadFile() because its recorded title, filter and mode are checked below.
    FileDialogAnswer cancel{QString()};
    QTest::mouseClick(control<QLabel>("LabelCenter13"), Qt::LeftButton);
    ASSERT_TRUE(cancel.seen);
    EXPECT_EQ(cancel.title, QStringLiteral("Open file"));
    EXPECT_EQ(cancel.filter, QStringLiteral("Ini Files (*.ini)"));
    EXPECT_EQ(cancel.mode, QFileDialog::ExistingFile);
    // Cancelling leaves the earlier build untouched, columns and summary alike.
    EXPECT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(cell(31, 1), QStringLiteral("2.5"));
    EXPECT_EQ(summary("File name"), QStringLiteral("tester.ini"));
}

// The slashes in startdata don't match the dots of the program's date format. The window then
// drops the previous build, reports the path and stays open.
TEST_F(StatisticsWindow, ADateFormatErrorEmptiesAndReports)
{
    window->showRebuilt();
    const QString other = otherFile("[init]\nstartdata=01/05/2005\nstopdata=03.05.2005\n");
    // Has to exist before loadFile(), since the error box opens and is answered inside that call.
    MessageBoxAnswer box;
    loadFile(other);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, QStringLiteral("Horolan Error"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QStringLiteral("     Data format from file and Date format are different \n"
                                       "You may delete the file ")
                            + other + QStringLiteral("\n or change the Regional Settings->DateSeparator \".\""));
    EXPECT_EQ(grid->model()->columnCount(), 2);
    // 34 rows are the header and the 33 model rows, so the month title has to be gone as well as
    // the values. The labels in column 0 remain.
    for (int row = 0; row < 34; ++row)
        EXPECT_EQ(cell(row, 1), QString()) << row;
    EXPECT_EQ(cell(33, 0), QStringLiteral("All"));
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(StatisticsWindow, GridFollowsTheClientSize)
{
    window->showRebuilt();
    EXPECT_EQ(grid->geometry(), QRect(2, 133, 396, 165));
    window->resize(640, 480);
    // The grid starts at 133 and leaves 2 pixels at the left, right and bottom: 640 - 4 = 636
    // wide, 480 - 135 = 345 high. The list above keeps its size.
    EXPECT_EQ(grid->geometry(), QRect(2, 133, 636, 480 - 131 - 4));
    EXPECT_EQ(list->geometry(), QRect(2, 33, 247, 98));
    window->resize(400, 300);
    // QRect::bottom() is the last row inside the rectangle, 133 + 165 - 1 = 297, so rows 298 and
    // 299 of the 300 stay free.
    EXPECT_EQ(grid->geometry().bottom(), 297); // 2 pixels above the client's bottom
}

// Separates a plain show() from showRebuilt(): the changed file must not appear after the first,
// and must after the second.
TEST_F(StatisticsWindow, AShowingTheProgramDidNotAskForKeepsTheView)
{
    window->showRebuilt();
    EXPECT_EQ(summary("Total h"), QStringLiteral("3.5"));
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.03.2026\nstopdata=15.03.2026\n[data]\n02.03.2026=4\n");
    window->hide(); // as when minimised and restored by the desktop
    window->show();
    EXPECT_EQ(summary("Total h"), QStringLiteral("3.5"));
    window->close();
    window->showRebuilt();
    EXPECT_EQ(summary("Total h"), QStringLiteral("4"));
}

TEST_F(StatisticsWindow, AChangeOfDayRebuildsTheVisibleWindow)
{
    window->showRebuilt();
    EXPECT_EQ(summary("Counting up to"), QStringLiteral("15.03.2026"));
    // Moving the fake day changes nothing by itself; the tick that follows has to notice it. With
    // no stopdata the range then reaches April, which adds a fifth column.
    t.days.day = QDate(2026, 4, 1);
    program->session().tick();
    EXPECT_EQ(summary("Counting up to"), QStringLiteral("01.04.2026"));
    EXPECT_EQ(grid->model()->columnCount(), 5);
    EXPECT_EQ(cell(0, 4), QStringLiteral("4.2026"));
}

TEST_F(StatisticsWindow, TheIconOpensTheMenuUnderIt)
{
    window->showRebuilt();
    popupMenu(*program)->addAction(QStringLiteral("Refresh"));
    QTest::mouseClick(control<QLabel>("ImageIcon"), Qt::LeftButton);
    // The menu may open after the click has returned, so its appearance is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupMenu(*program)->isVisible(); }, 1000));
    // The icon sits at 10, 5 and is 20 high, so the point just under its left edge is 10, 25 in
    // the window.
    EXPECT_EQ(popupMenu(*program)->pos(), window->pos() + QPoint(10, 25));
    popupMenu(*program)->hide();
}

} // namespace
} // namespace horolan::test

namespace horolan::test {
namespace {

TEST_F(StatisticsWindow, AHostileRangeStaysUsable)
{
    window->showRebuilt();
    const QString other = otherFile("[init]\nstartdata=01.01.0001\nstopdata=31.12.9999\n[data]\n31.12.9999=7\n");
    loadFile(other);
    const int last = grid->model()->columnCount() - 1;
    // Column 0 holds the labels, so the last index equals the number of months: 9999 years of 12
    // give 119988. Memory or time spent per cell would show here.
    ASSERT_EQ(last, 9999 * 12);
    // Model rows count from 0, so 30 is day 31, the row that holds the single value.
    grid->scrollTo(grid->model()->index(30, last));
    grid->grab(); // paints the visible cells
    EXPECT_EQ(cell(0, last), QStringLiteral("12.9999"));
    EXPECT_EQ(cell(31, last), QStringLiteral("7"));
    EXPECT_EQ(summary("Maxim value"), QStringLiteral("7 on 31.12.9999"));
}

TEST_F(StatisticsWindow, AMillionKeysLoadWithoutStalling)
{
    constexpr int keys = MillionKeys;
    // Both ends belong to the range, hence keys - 1: the number of days then equals the number of
    // keys, and with half an hour on each day the mean is 0.5.
    const QDate first(1000, 1, 1), last = first.addDays(keys - 1);
    const QByteArray body = "[init]\nstartdata=01.01.1000\nstopdata=" + last.toString(u"dd.MM.yyyy").toLatin1()
                            + "\n[data]\n" + halfHourDays(first, keys);
    const QString other = otherFile(body);
    window->showRebuilt();
    // Started after the file is written and the window first built, so only the load and the
    // painting are measured.
    QElapsedTimer clock;
    clock.start();
    window->BuildStatistics(other); // what "Load File" runs on the chosen path
    grid->grab();
    // Taken before the checks, so that their own lookups don't count.
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(summary("No. of days"), QString::number(keys));
    EXPECT_EQ(summary("Medium value"), QStringLiteral("0.5"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("0.5"));
#if !defined(__SANITIZE_ADDRESS__)
    // A hang, not a speed target: the bound leaves room for a loaded machine.
    EXPECT_LT(elapsed, 5000) << "loading " << keys << " keys took " << elapsed << " ms";
#endif
    std::printf("%d keys: build to the painted grid %lld ms\n", keys, static_cast<long long>(elapsed));
}

} // namespace
} // namespace horolan::test
