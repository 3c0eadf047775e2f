/*
 * Drives the main window through clicks, keys, tray signals and menu actions, and checks the texts
 * shown, the state of the other windows and the data file. The fixture's start() builds a program
 * from the test environment, so a test writes its file or changes the format before that call and
 * reads the file back afterwards. Counted time moves on when a test advances the environment's
 * ticks. Where a message box is expected, its MessageBoxAnswer is created before the command and
 * read after it. Many controls exist twice, once for each skin, so several tests compare the
 * twins. The calculator is also tested on fixed tallies, and the shortening of its result without
 * a window.
 */
#include "app/Program.h"
#include "shell/TForm1.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TFormAbout.h"
#include "settings/TFormOptions.h"
#include "shell/CostCalculation.h"
#include "shell/CountingSession.h"
#include "shell/ElidedEditText.h"
#include "shell/FadeButton.h"
#include "shell/Fonts.h"
#include "shell/TFormSplash.h"
#include "statistics/TFormStatistics.h"
#include <QAbstractButton>
#include <QGroupBox>

#include "WidgetTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace horolan::test;

namespace {

// Records what the program hands to the desktop instead of opening it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Takes over four schemes for the whole application. Qt then calls the slot by its name, so
    // that name, its QUrl parameter and Q_OBJECT have to stay.
    UrlRecorder()
    {
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // The handlers belong to the application and not to one test, so they are given back here for
    // the tests that run later.
    ~UrlRecorder() override
    {
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // In order of arrival; the test reads the entries by index.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// The five windows over a temporary data file, started as with "hide".
struct MainWindow : ::testing::Test {
    TestEnvironment t;
    std::unique_ptr<Program> program;
    // This pointer and the four below are set by start() and point to windows the program owns, so
    // they are valid until the program is reset. control() and click() work on form1, whichever
    // window it points to.
    TForm1 *form1 = nullptr;
    TFormStatistics *statistics = nullptr;
    TFormAbout *about = nullptr;
    TFormSplash *splash = nullptr;
    TFormOptions *options = nullptr;

    // The data file has to be written before this call, as the program is built from the
    // environment. It can be called again after program.reset(), and then sets the five pointers
    // anew.
    void start()
    {
        program = std::make_unique<Program>(t.env);
        buildWindows(*program);
        form1 = &program->mainWindow();
        statistics = &program->statisticsWindow();
        about = &program->aboutWindow();
        splash = &program->splashWindow();
        options = &program->optionsWindow();
        runStartSequence(*program);
    }
    void TearDown() override { program.reset(); }

    // A control that is missing, or of another type than W, is reported by name and returned as
    // null, which the callers use unchecked.
    template <typename W = QWidget>
    W *control(const char *name)
    {
        auto *widget = form1->findChild<W *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Looks in the program's popup menu and not in the window. The search is recursive, so it also
    // reaches the entries of submenus such as ShowHideCalcul1.
    QAction *action(const char *name) { return popupMenu(*program)->findChild<QAction *>(QLatin1String(name)); }
    QString text(const char *edit) { return control<QLineEdit>(edit)->text(); }
    void click(const char *name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    // Read from disk at each call, so it shows what has been saved and not what the program still
    // holds in memory.
    QByteArray file() { return readAll(t.env.dataFilePath); }
};

// Walks the menu depth first and adds one line for each entry: indent, object name, caption and a
// star if it has an icon. The separator N1 inside a submenu becomes "  N1 -". Each level adds two
// spaces, so place, order, caption and picture can be compared as one list.
void listMenu(const QMenu *menu, const QString &indent, QStringList &out)
{
    for (const QAction *a : menu->actions()) {
        const bool pictured = !a->icon().isNull();
        out << indent + a->objectName() + u' ' + (a->isSeparator() ? QStringLiteral("-") : a->text())
                   + (pictured ? QStringLiteral(" *") : QString());
        if (a->menu())
            listMenu(a->menu(), indent + QStringLiteral("  "), out);
    }
}

TEST_F(MainWindow, MenuHoldsEveryCommandInOrderWithItsPicture)
{
    start();
    QStringList items;
    listMenu(popupMenu(*program), QString(), items);
    const QStringList expected = {
        "About1 About *",
        "Commands1 Commands *",
        "  Refresh1 Refresh *",
        "  N1 -",
        "  DeleteAllData1 Delete All Data *",
        "View1 View/Hide *",
        "  ShowHideCalcul1 Calcul *",
        "  Options1 Options *",
        "  ShowHideStatistics1 Statistics *",
        "Help2 Help *",
        "  Whatsnew1 What's new *",
        "  Online2 On line *",
        "    Submitabug2 Submit a bug",
        "    Checkforupdates2 Check for updates",
        "    Forum2 Forum",
        "N2 -",
        "Showmainwindow1 Show main window",
        "N5 -",
        "CloseWindow1 Close Window(s) *",
        "exitprogram1 Exit program *",
    };
    EXPECT_EQ(items, expected);
}

TEST_F(MainWindow, StartsWithBothLayoutsBuiltAndTheModernPairShown)
{
    writeAll(t.env.dataFilePath, "[init]\nmodernskin=1\n");
    start();
    EXPECT_EQ(form1->size(), QSize(400, 145));
    EXPECT_TRUE(form1->windowFlags() & Qt::FramelessWindowHint);
    // isHidden() tells the two layouts apart although the window itself is not shown yet;
    // isVisible() would be false for both pairs.
    EXPECT_FALSE((*form1).findChild<QGroupBox *>("GroupBoxInformations")->isHidden());
    EXPECT_FALSE((*form1).findChild<QGroupBox *>("GroupBoxCalc")->isHidden());
    EXPECT_TRUE((*form1).findChild<QGroupBox *>("GroupBoxInformations2")->isHidden());
    EXPECT_TRUE((*form1).findChild<QGroupBox *>("GroupBoxCalc2")->isHidden());
    EXPECT_EQ((*form1).findChild<QGroupBox *>("GroupBoxInformations2")->geometry(), QRect(0, -5, 400, 150));
    EXPECT_EQ(control("LabelCenter4")->geometry(), QRect(252, 119, 136, 16));
    // The contour reaches 2 pixels beyond the face on each side: 252 - 2 = 250, 119 - 2 = 117, 136
    // + 4 = 140 and 16 + 4 = 20.
    EXPECT_EQ(control("LabelContur4")->geometry(), QRect(250, 117, 140, 20));
    EXPECT_EQ(control("Edit_Total2")->geometry(), QRect(96, 120, 145, 21));
    // Started with "hide": the artwork waits for the first showing.
    const auto *body = form1->findChild<QLabel *>("ImageMain");
    EXPECT_TRUE(body->pixmap().isNull());
    form1->show();
    // The body's 120 and the title's 25 add up to the window's height of 145.
    EXPECT_EQ(body->pixmap().size(), QSize(400, 120));
    EXPECT_EQ(form1->findChild<QLabel *>("ImageTitle")->pixmap().size(), QSize(400, 25));
    // The first tick has filled both layouts.
    EXPECT_EQ(text("Edit_Today"), text("Edit_Today2"));
    // Equal texts alone would also pass if both edits still read "Refreshing", so that is ruled
    // out here.
    EXPECT_NE(text("Edit_Today"), "Refreshing");
}

TEST_F(MainWindow, CalculToggleOpensThenClosesThePanelAndKeepsTheCaptionsEqual)
{
    start();
    auto *face = control<QLabel>("LabelCenter4");
    auto *button = control<QPushButton>("ButtonShowCalcul");
    EXPECT_EQ(face->text(), "Show Calcul");
    // The classic button is built with a full stop after its caption. The first toggle drops it,
    // and from then on the two captions are the same.
    EXPECT_EQ(button->text(), "Show Calcul.");

    click("LabelCenter4");
    EXPECT_EQ(form1->height(), 214);
    EXPECT_EQ(face->text(), "Hide Calcul");
    EXPECT_EQ(button->text(), "Hide Calcul");

    // The menu closes the panel that the label-button opened, so both commands must work on the
    // same state.
    action("ShowHideCalcul1")->trigger();
    EXPECT_EQ(form1->height(), 145);
    EXPECT_EQ(face->text(), "Show Calcul");
    EXPECT_EQ(button->text(), "Show Calcul");
}

// The line is set every second while the window is shown, and at once when
// it is shown again; a hidden window spends nothing on it.
TEST_F(MainWindow, ClockLineIsTheSameInBothLayoutsAndCurrentWhenShown)
{
    start();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_FALSE(timer(*form1, "TimerTime")->isActive());
    trayIcon(*program)->showMainWindow();
    EXPECT_TRUE(timer(*form1, "TimerTime")->isActive());
    // Qt lets a coarse timer be off by up to five percent, which is 50 ms in a second, so a clock
    // line asks for a precise one.
    EXPECT_EQ(timer(*form1, "TimerTime")->timerType(), Qt::PreciseTimer);
    const QString line = control<QLabel>("LabelTime")->text();
    EXPECT_TRUE(line.startsWith("  Informations on ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("  "));
    EXPECT_TRUE(line.contains(" at "));
    EXPECT_EQ(control<QLabel>("LabelTime2")->text(), line);
    // After its first timeout, at the next change of second, it keeps to seconds.
    QTRY_COMPARE_WITH_TIMEOUT(timer(*form1, "TimerTime")->interval(), 1000, 5000);
    EXPECT_TRUE(timer(*form1, "TimerTime")->isActive());
    trayIcon(*program)->hideMainWindow();
    EXPECT_FALSE(timer(*form1, "TimerTime")->isActive());
}

// Hidden in the tray the process wakes for its tick alone: the splash's
// timer ends with the splash, a fade with its window, the clock line with
// the main window.
TEST_F(MainWindow, HiddenOnlyTheTickRuns)
{
    writeAll(t.env.dataFilePath, "[init]\nmodernskin=1\n");
    start();
    ASSERT_TRUE(splash->isVisible()); // started with "hide", the splash on
    EXPECT_TRUE(timer(program->life(), "TimerSplash")->isActive());
    // Closed by hand, before its own timer would end it, so the timer has to stop with the window
    // and not by running out.
    splash->close();
    EXPECT_FALSE(timer(program->life(), "TimerSplash")->isActive());

    trayIcon(*program)->showMainWindow();
    // The other windows are shown too, as each could leave a timer running when it is hidden.
    for (QWidget *window : std::initializer_list<QWidget *>{statistics, options, about})
        window->show();
    // The list starts at 0, so index 1 is button 2, whose timer is looked for by name below.
    FadeButton *refresh = form1->fadeButtons().at(1);
    enter(refresh->face()); // the pointer over a face when the window goes
    EXPECT_TRUE(runningTimers({&program->session()}).count("TimerFadeOut2"));
    EXPECT_TRUE(runningTimers({&program->session()}).count("TimerTime"));
    // The close command has to stop the fade that is under way, since no leave event is sent to
    // the face.
    form1->CloseWindow1Click();
    ASSERT_FALSE(form1->isVisible());
    EXPECT_FALSE(timer(*form1, "TimerTime")->isActive());
    QList<FadeButton *> buttons = form1->fadeButtons() + options->fadeButtons() + statistics->fadeButtons()
                                  + about->fadeButtons();
    for (FadeButton *button : buttons)
        EXPECT_TRUE(button->atRest()) << button->objectName().toStdString();
    // What the windows' own views left to do at the next turn of the loop.
    const std::multiset<std::string> tick{"TimerCalcul"};
    // The result is dropped on purpose: the comparison below repeats the check, and if the wait
    // ran out it prints the timers still running.
    static_cast<void>(QTest::qWaitFor([&] { return runningTimers({&program->session()}) == tick; }, 2000));
    EXPECT_EQ(runningTimers({&program->session()}), tick);
}

// One calculation: the rate as typed, the hours of each period, the period to pick and the text
// expected in the result edit.
struct CostCase {
    const char *rate;
    double today, month, total;
    const char *period; // radio button of the modern panel
    const char *result;
};

// The tallies the calculator multiplies, as the test sets them.
struct FixedTallies : CountingSession {
    double today = 0, month = 0, total = 0;
    // Does nothing, so the hours stay as the test set them whatever the window asks for.
    void refresh() override {}
    void deleteAllData() override {}
    // Anything other than Today or ThisMonth gives the total.
    double hours(horolan::CostPeriod period) const override
    {
        return period == horolan::CostPeriod::Today ? today : period == horolan::CostPeriod::ThisMonth ? month : total;
    }
};

TEST_F(MainWindow, CalculationMultipliesTheRateByThePeriodsHours)
{
    // Declared before the window that is built on them, so that they are destroyed after it.
    FixedTallies tallies;
    TForm1 calculator(tallies, t.env.format);
    // The controls have to exist before the helpers look them up by name.
    calculator.ensureBuilt();
    // Turns the fixture's helpers to this window. start() is not called, so no program or data
    // file takes part.
    form1 = &calculator;
    // 2.5 times 3.25 hours is 8.125. Zero hours and a negative rate are calculated like any other.
    // 5E15 times 250000 is 1.25E21, where the result is written with an exponent.
    const CostCase cases[] = {
        {"2.5", 3.25, 0, 0, "RadioButtonToday", "8.125 today"},
        {"4", 2.5, 0, 0, "RadioButtonToday", "10 today"},
        {"10", 0, 0, 0, "RadioButtonToday", "0 today"},
        {"1.5", 0, 4, 0, "RadioButtonThisMonth", "6 this month"},
        {"-2", 0, 0, 3, "RadioButtonTotal", "-6 total"},
        {"5E15", 0, 0, 250000, "RadioButtonTotal", "1.25E21 total"},
    };
    for (const CostCase &c : cases) {
        tallies.today = c.today;
        tallies.month = c.month;
        tallies.total = c.total;
        control<QRadioButton>(c.period)->setChecked(true);
        control<QLineEdit>("EditDolarPerHour")->setText(QLatin1String(c.rate));
        // A marker that shows which fields a command writes: LabelCenter5 must leave this edit
        // alone, while ButtonCalc fills both.
        control<QLineEdit>("EditResult2")->setText("untouched");
        click("LabelCenter5");
        EXPECT_EQ(text("EditResult"), c.result) << c.rate;
        EXPECT_EQ(text("EditResult2"), "untouched");

        // Cleared so that the check after ButtonCalc cannot pass on the text the first command
        // left.
        control<QLineEdit>("EditResult")->clear();
        click("ButtonCalc");
        EXPECT_EQ(text("EditResult"), c.result) << c.rate;
        EXPECT_EQ(text("EditResult2"), c.result);
    }
}

TEST_F(MainWindow, EmptyRateDoesNothing)
{
    start();
    // The rate has not been filled in. With text already in the field, a command that cleared it
    // or wrote a zero would be noticed.
    control<QLineEdit>("EditResult")->setText("old");
    click("LabelCenter5");
    click("ButtonCalc");
    EXPECT_EQ(text("EditResult"), "old");
    EXPECT_EQ(text("EditResult2"), "");
}

struct CommaLocale : MainWindow {
    // Set in the constructor, so the format is in place before start() builds the program from the
    // environment.
    CommaLocale() { t.env.format = horolan::RegionalFormat::fromPattern("dd.MM.yyyy", u','); }
};

TEST_F(CommaLocale, RateWithAFullStopIsRefusedAndTheResultsKeepTheirTexts)
{
    // The file follows the format too: the date has full stops and the hours a decimal comma. The
    // environment's today is 15.03.2026, so these are today's 3.25 hours.
    writeAll(t.env.dataFilePath, "[data]\n15.03.2026=3,25\n");
    start();
    control<QLineEdit>("EditDolarPerHour")->setText("2.5");
    control<QLineEdit>("EditResult")->setText("old");
    control<QLineEdit>("EditResult2")->setText("old2");
    for (const char *command : {"LabelCenter5", "ButtonCalc"}) {
        // A new answer in each round, so that seen starts out false and cannot come from the box
        // before.
        MessageBoxAnswer box;
        click(command);
        QTRY_VERIFY_WITH_TIMEOUT(box.seen, 2000);
        EXPECT_EQ(box.text, "'2.5' is not a valid floating point value");
        EXPECT_EQ(box.title, "Horolan");
        EXPECT_EQ(text("EditResult"), "old");
        EXPECT_EQ(text("EditResult2"), "old2");
    }
    control<QLineEdit>("EditDolarPerHour")->setText("2,5");
    click("ButtonCalc");
    // With the comma the rate is accepted: 2,5 times 3,25 is 8,125, written with the same
    // separator.
    EXPECT_EQ(text("EditResult"), "8,125 today");
}

// The result is typed text that the edit may be too narrow for.
TEST_F(CommaLocale, ALongResultShowsItsPeriodAndLeadingFiguresInBothSkinsAndStaysWholeInTheEdit)
{
    // 2,39141367521368 hours times a rate of 1,3 gives the long result below. The entry is for the
    // first of the month, so the month is picked and not today.
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.03.2026\n[data]\n01.03.2026=2,39141367521368\n");
    start();
    form1->show();
    control<QLineEdit>("EditDolarPerHour")->setText("1,3");
    control<QRadioButton>("RadioButtonThisMonth")->setChecked(true);
    click("ButtonCalc");
    const QString whole = text("EditResult");
    ASSERT_EQ(whole, "3,10883777777778 this month");
    for (const char *name : {"EditResult", "EditResult2"}) {
        auto *edit = control<QLineEdit>(name);
        ASSERT_FALSE(edit->hasFocus());
        EXPECT_EQ(edit->toolTip().toStdString(), whole.toStdString()) << name;
        // A picture of the edit while it holds the whole text, taken before the text is replaced
        // for the comparison.
        const QImage shown = edit->grab().toImage();
        // Shortened here with the edit's own font and text width, so the expected text fits the
        // control as it is on this platform.
        const QString elided = horolan::elidedCostResult(whole, u',', edit->fontMetrics(),
                                                         ElidedEditText::textRect(edit).width());
        EXPECT_TRUE(elided.startsWith(QStringLiteral("3,10")) && elided.endsWith(QStringLiteral("\u2026 this month")))
            << name << " " << elided.toStdString();
        // It looks as the edit looks holding the shortened text.
        edit->setText(elided);
        // setText leaves the cursor at the end, which can scroll a long text; the comparison needs
        // the start of it.
        edit->setCursorPosition(0);
        EXPECT_EQ(edit->grab().toImage(), shown) << name;
        edit->setText(whole);
        // Selecting shows what a user would copy: the whole result, although the edit draws a
        // shortened one.
        edit->selectAll();
        EXPECT_EQ(edit->selectedText(), whole) << name;
    }
}

// The widest text that fits: here each case's width is that of the text shown.
TEST(CostResult, ElidesTheLastFiguresAndKeepsThePeriodAndTheMagnitude)
{
    const QFontMetrics metrics(horolan::sansFont(13));
    struct Case {
        const char *result;
        QChar separator;
        const char *shown;
    };
    // Figures are given up from the end of the fraction first. If the whole part has to be cut,
    // its length moves into an exponent: the fifteen figures of 123456789012345 become 1,23456
    // with E14. 5000000000 turns into 5E9 without an ellipsis, as nothing is lost.
    const Case cases[] = {
        {"8,125 today", u',', "8,125 today"},
        {"3,10883777777778 this month", u',', "3,108837\u2026 this month"},
        {"3.10883777777778 today", u'.', "3.1088\u2026 today"},
        {"-6,66666666666667 total", u',', "-6,666\u2026 total"},
        {"12345678,9012345 total", u',', "12345678,\u2026 total"},
        // The exponent stays, and so does the count of figures before the separator.
        {"1,23456789012345E21 total", u',', "1,2345\u2026E21 total"},
        {"123456789012345 this month", u',', "1,23456\u2026E14 this month"},
        {"1200000000,5 today", u',', "1,2\u2026E9 today"},
        {"5000000000 today", u',', "5E9 today"},
    };
    for (const Case &c : cases) {
        const QString shown = QString::fromUtf8(c.shown);
        // The width passed is exactly that of the expected text, so one more figure would not fit
        // and one fewer would not be the widest.
        EXPECT_EQ(horolan::elidedCostResult(QString::fromUtf8(c.result), c.separator, metrics,
                                            metrics.horizontalAdvance(shown))
                      .toStdString(),
                  c.shown);
    }
    // Typed over by hand: cut at the end.
    const QString typed = QStringLiteral("a text typed into the result field");
    // For text that is no result just the limit of 60 pixels is checked, not the wording that is
    // left.
    EXPECT_LE(metrics.horizontalAdvance(horolan::elidedCostResult(typed, u',', metrics, 60)), 60);
}

TEST_F(MainWindow, RateAndPeriodMirrorBetweenThePanels)
{
    start();
    // Typed into the classic edit and read from the modern one; the Backspace below goes the other
    // way.
    QTest::keyClicks(control("EditDolarPerHour2"), "12.5");
    EXPECT_EQ(text("EditDolarPerHour"), "12.5");
    QTest::keyClick(control("EditDolarPerHour"), Qt::Key_Backspace);
    // The unfinished "12." is mirrored as typed, so the copy must not pass through a conversion to
    // a number.
    EXPECT_EQ(text("EditDolarPerHour2"), "12.");

    // The two arrays run in parallel: the same index means the same period in both panels.
    const char *modern[] = {"RadioButtonToday", "RadioButtonThisMonth", "RadioButtonTotal"};
    const char *classic[] = {"RadioButtonToday2", "RadioButtonThisMonth2", "RadioButtonTotal2"};
    EXPECT_TRUE(control<QRadioButton>("RadioButtonToday")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("RadioButtonToday2")->isChecked());
    // Goes backwards because Today, index 0, is already checked at the start and a first click on
    // it would prove nothing.
    for (int i : {2, 1, 0}) {
        control<QRadioButton>(classic[i])->click();
        // All three are looked at, so the old choice has to be cleared as well as the new one set.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(control<QRadioButton>(modern[j])->isChecked(), i == j) << classic[i] << " " << modern[j];
    }
    control<QRadioButton>("RadioButtonThisMonth")->click();
    EXPECT_TRUE(control<QRadioButton>("RadioButtonThisMonth2")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("RadioButtonToday2")->isChecked());
}

TEST_F(MainWindow, DeleteAllDataKeepsTodayAndRestartsMonthAndTotal)
{
    // The three days add up to 4 + 2 + 6 = 12 hours, of which 6 belong to today.
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.03.2026\nstopdata=15.03.2026\nrefresh=2\n"
                                 "[data]\n01.03.2026=4\n14.03.2026=2\n15.03.2026=6\n");
    start();
    form1->show();
    EXPECT_EQ(text("Edit_Total"), "12:00:00");
    t.ticks.advanceMinutes(30); // dropped, not credited

    {
        // Kept in a block of its own, so that this answer is gone before the one for the second
        // question is created.
        MessageBoxAnswer no(QMessageBox::No);
        action("DeleteAllData1")->trigger();
        EXPECT_TRUE(no.seen);
        EXPECT_EQ(no.title, "Realy Delete ???");
        EXPECT_EQ(no.text, "This will delete all your days statistics and settings!!!\n\r"
                           "   Are you sure you want delete them?");
        EXPECT_EQ(no.icon, QMessageBox::Question);
    }
    // After No, an earlier day is still in the file.
    EXPECT_TRUE(file().contains("14.03.2026=2"));

    // Shown first, because deleting the data is expected to hide the statistics window.
    statistics->show();
    MessageBoxAnswer yes(QMessageBox::Yes);
    action("DeleteAllData1")->trigger();
    EXPECT_TRUE(yes.seen);
    EXPECT_FALSE(statistics->isVisible());
    EXPECT_EQ(text("Edit_Today"), "06:00:00");
    EXPECT_EQ(text("Edit_Today2"), "06:00:00");
    // Month and total start again at zero although today's 6 hours stay, so today is no longer
    // part of either sum.
    EXPECT_EQ(text("Edit_ThisMonth"), "00:00:00");
    EXPECT_EQ(text("Edit_Total"), "00:00:00");
    // The whole file is compared: the [init] settings are gone, and today still has 6 and not the
    // 6.5 that crediting the pending 30 minutes would give.
    EXPECT_EQ(file(), "[data]\n15.03.2026=6\n");
}

// A command that fails says why in the error box and returns: nothing it
// throws leaves the slot, and the counting goes on.
TEST_F(MainWindow, ACommandThatFailsShowsItsBoxAndTheCountingGoesOn)
{
    struct Case {
        const char *command;
        // Called directly and not through a click, so that an exception would reach
        // EXPECT_NO_THROW instead of the event loop.
        void (TForm1::*slot)();
        bool fileTakesNoWrites; // else the rate is no number
        bool asksFirst;
    };
    const Case cases[] = {
        {"LabelCenter5", &TForm1::LabelCenter5Click, false, false},
        {"ButtonCalc", &TForm1::ButtonCalcClick, false, false},
        {"Refresh", &TForm1::Refresh1Click, true, false},
        {"Delete All Data", &TForm1::DeleteAllData1Click, true, true},
    };
    start();
    form1->show();
    // Stays in the field for the whole test; the two calculation commands are the ones that read
    // it.
    control<QLineEdit>("EditDolarPerHour")->setText("x");
    const QDir folder(t.dir.path());
    const QString name = QFileInfo(t.env.dataFilePath).fileName();
    for (const Case &c : cases) {
        // A folder with the file's name takes its place, which makes writing fail whatever rights
        // the user has.
        if (c.fileTakesNoWrites) {
            QFile::remove(t.env.dataFilePath);
            folder.mkdir(name);
        }
        // Exists for the command that asks before it acts; the others show just the error box.
        std::optional<MessageBoxAnswer> question;
        if (c.asksFirst)
            question.emplace(QMessageBox::Yes);
        MessageBoxAnswer box;
        EXPECT_NO_THROW((form1->*c.slot)()) << c.command;
        QTRY_VERIFY_WITH_TIMEOUT(box.seen, 2000);
        EXPECT_EQ(box.title, "Horolan") << c.command;
        EXPECT_EQ(box.text, c.fileTakesNoWrites ? "Unable to write to " + t.env.dataFilePath
                                                : QStringLiteral("'x' is not a valid floating point value"))
            << c.command;
        // Frees the path again so that the next tick can write. For the two calculation commands
        // no folder was made, and rmdir leaves a file alone.
        folder.rmdir(name);

        EXPECT_TRUE(tickTimer(program->session())->isActive()) << c.command;
        // Read after the failure and before the hour passes, so a difference can come from the
        // tick alone.
        const QByteArray before = file();
        t.ticks.advanceMinutes(60);
        program->session().tick();
        EXPECT_NE(file(), before) << c.command << ": the next tick books its hour";
    }
}

TEST_F(MainWindow, ExitAnsweredNoChangesNothing)
{
    start();
    form1->show();
    // Compared as a whole at the end, so a refused exit may neither save settings nor book time.
    const QByteArray before = file();
    MessageBoxAnswer no(QMessageBox::No);
    action("exitprogram1")->trigger();
    EXPECT_TRUE(no.seen);
    EXPECT_EQ(no.title, "Realy Exit???");
    EXPECT_EQ(no.text, "This will stop monitoring the computer !\n\r       Are you sure you want to Exit?");
    EXPECT_EQ(no.icon, QMessageBox::Question);
    EXPECT_FALSE(program->life().exitConfirmed());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(file(), before);
}

TEST_F(MainWindow, ExitAnsweredYesSavesTheSettingsBooksTheFinalTickAndLetsTheCloseThrough)
{
    start();
    form1->show();
    // One hour is pending when the exit is confirmed. The final tick has to book it as
    // 15.03.2026=1.
    t.ticks.advanceMinutes(60);
    MessageBoxAnswer yes(QMessageBox::Yes);
    action("exitprogram1")->trigger();
    EXPECT_TRUE(program->life().exitConfirmed());
    EXPECT_FALSE(form1->isVisible());
    const QByteArray saved = file();
    const char *keys[] = {"refresh=0",  "suspend_count=0", "splash=1",    "autorun=1", "easymove=1",
                          "minimize=0", "showtray=1",      "interval=10", "step=10",   "modernskin=0"};
    // Each search starts where the last key was found. A key that is out of order gives -1, which
    // is below at and fails; the max below keeps the position so that the remaining keys are still
    // checked.
    qsizetype at = 0;
    for (const char *key : keys) {
        const qsizetype found = saved.indexOf(key, at);
        EXPECT_GE(found, at) << key << " in order in\n" << saved.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(saved.contains("15.03.2026=1\n")) << saved.toStdString();
    // Ends the session once more after the exit has ended it. The file must stay the same, or the
    // hour would be counted double.
    program->session().end();
    EXPECT_EQ(file(), saved); // the tick is not booked twice
}

// A failed save refuses the close: the program keeps running. A final tick
// that fails is reported, and the program still ends.
TEST_F(MainWindow, ExitWhoseWriteFailsSaysWhy)
{
    for (const bool saveFails : {true, false}) {
        start();
        form1->show();
        // An empty saver cannot fail, so the blocked path is met first by the final tick.
        if (!saveFails)
            program->life().setSettingsSaver([] {});
        const QString unwritable = t.env.dataFilePath;
        const QString name = QFileInfo(unwritable).fileName();
        QFile::remove(unwritable);
        QDir(t.dir.path()).mkdir(name); // the file's place taken

        MessageBoxAnswer yes(QMessageBox::Yes);
        MessageBoxAnswer error;
        action("exitprogram1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(error.seen, 2000);
        EXPECT_EQ(error.text, "Unable to write to " + unwritable);
        // The exit counts as confirmed in both rounds; whether the window is still visible tells
        // the refused close from the completed one.
        EXPECT_TRUE(program->life().exitConfirmed());
        EXPECT_EQ(form1->isVisible(), saveFails) << "save fails: " << saveFails;
        // The folder has to go before the next round, whose start() uses the same path.
        QDir(t.dir.path()).rmdir(name);
        program.reset();
    }
}

TEST_F(MainWindow, CloseHidesEveryWindowSavesTheSettingsAndCountingGoesOn)
{
    start();
    form1->show();
    options->show();
    statistics->show();
    about->show();
    // The close command is given by its label-button here and from the menu further down; both
    // must leave the program running.
    click("LabelCenter6");
    for (QWidget *window : std::initializer_list<QWidget *>{form1, options, statistics, about})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_TRUE(file().contains("modernskin=0"));
    EXPECT_TRUE(tickTimer(program->session())->isActive());

    // An hour passes with the windows hidden, and the tick still books it into the file.
    t.ticks.advanceMinutes(60);
    program->session().tick();
    EXPECT_TRUE(file().contains("15.03.2026=1"));

    // From the tray menu while hidden: stays hidden.
    action("CloseWindow1")->trigger();
    EXPECT_FALSE(form1->isVisible());
    action("Showmainwindow1")->trigger();
    EXPECT_TRUE(form1->isVisible());
}

TEST_F(MainWindow, WindowTogglesShowThenHideAndAboutStaysShown)
{
    start();
    for (const char *name : {"Options1", "ShowHideStatistics1"}) {
        // The cast gives both branches one type; two different window classes have no common
        // pointer type for the conditional operator.
        QWidget *window = QString(name) == "Options1" ? static_cast<QWidget *>(options) : statistics;
        action(name)->trigger();
        EXPECT_TRUE(window->isVisible()) << name;
        action(name)->trigger();
        EXPECT_FALSE(window->isVisible()) << name;
    }
    click("LabelCenter1");
    EXPECT_TRUE(options->isVisible());
    click("LabelCenter3");
    EXPECT_TRUE(statistics->isVisible());
    action("About1")->trigger();
    // A second trigger would hide either of the two windows above, but the about window has to
    // stay.
    action("About1")->trigger();
    EXPECT_TRUE(about->isVisible());
}

TEST_F(MainWindow, OnLinePagesAndHistoryGoToTheDesktop)
{
    start();
    // Has to exist before the first trigger, or that address would go to the real desktop.
    UrlRecorder recorder;
    for (const char *name : {"Submitabug2", "Checkforupdates2", "Forum2", "Whatsnew1"})
        action(name)->trigger();
    // An ASSERT, because the checks below read four entries by index.
    ASSERT_EQ(recorder.opened.size(), 4);
    const QString base = QStringLiteral(HOROLAN_WEB_BASE);
    EXPECT_EQ(recorder.opened[0], QUrl(base + "/target.php?target=forum/index.php"));
    EXPECT_EQ(recorder.opened[1], QUrl(base));
    // Reporting a bug and the forum lead to the same page.
    EXPECT_EQ(recorder.opened[2], recorder.opened[0]);
    // The history is a local file beside the program, so it is expected as a file URL and not
    // under the web address.
    EXPECT_EQ(recorder.opened[3], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/history.txt"));
}

TEST_F(MainWindow, WhatsNewWithNothingToOpenTextFilesSaysSoAndNamesTheFile)
{
    start();
    MessageBoxAnswer ok; // the offscreen platform opens no document
    action("Whatsnew1")->trigger();
    ASSERT_TRUE(ok.seen);
    EXPECT_EQ(ok.title, QStringLiteral("What's new"));
    EXPECT_EQ(ok.icon, QMessageBox::Information);
    // The end of the text alone is compared, so the wording in front of the path may change.
    EXPECT_TRUE(ok.text.endsWith(QCoreApplication::applicationDirPath() + "/history.txt")) << ok.text.toStdString();
}

TEST_F(MainWindow, TrayHintAndLeftPressBringTheWindowUp)
{
    start();
    const QString hint = trayIcon(*program)->hint();
    EXPECT_TRUE(hint.startsWith("         Horolan\nToday= ")) << hint.toStdString();
    EXPECT_LE(hint.size(), 63);
    // Well over the limit, to show that a hint is cut to 63 characters and not refused.
    trayIcon(*program)->setHint(QString(100, u'x'));
    EXPECT_EQ(trayIcon(*program)->hint().size(), 63);

    EXPECT_FALSE(form1->isVisible());
    // The signal is emitted directly in place of a real click on the icon. A right press must not
    // bring the window up.
    emit trayIcon(*program)->mouseDown(Qt::RightButton);
    EXPECT_FALSE(form1->isVisible());
    emit trayIcon(*program)->mouseDown(Qt::LeftButton);
    EXPECT_TRUE(form1->isVisible());
}

TEST_F(MainWindow, MinimiseWithMinimizeToTrayHidesTheWindowAndShowsTheIcon)
{
    start();
    form1->show();
    // The icon is hidden first, so that finding it visible at the end shows that minimising
    // brought it back.
    trayIcon(*program)->setIconVisible(false);
    trayIcon(*program)->setMinimizeToTray(true);
    click("LabelCenter7");
    // Waits with the event loop running, as the window may be hidden after the click has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!form1->isVisible(), 2000);
    EXPECT_TRUE(trayIcon(*program)->iconVisible());
    emit trayIcon(*program)->mouseDown(Qt::LeftButton);
    EXPECT_TRUE(form1->isVisible());
    // The window has to come back in its normal state, not as a minimised window that merely
    // counts as visible.
    EXPECT_FALSE(form1->isMinimized());
}

TEST_F(MainWindow, IconOpensTheMenuUnderItself)
{
    start();
    form1->show();
    // Moved to a known place away from the corner, so that a menu opened at a fixed screen
    // position would not pass.
    form1->move(100, 100);
    QTest::mouseClick(control("ImageIcon"), Qt::LeftButton);
    EXPECT_TRUE(popupMenu(*program)->isVisible());
    // The 25 is the height of the title picture, so the menu opens directly below the title.
    EXPECT_EQ(popupMenu(*program)->pos(), form1->pos() + QPoint(10, 25));
    popupMenu(*program)->hide();
}

} // namespace

#include "main_window_test.moc"
