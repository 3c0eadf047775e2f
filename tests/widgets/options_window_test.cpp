/*
 * Drives the options window of a complete Program through its own controls, then compares what the
 * window shows with the options, the session, the tray icon and the data file. A test first sets
 * up the environment, such as a hook or stored [init] keys, and then calls start(), which builds
 * the program and hands out its windows. Edits reach the running objects at once, while the file
 * is read back after the window has closed. Controls are found by object name, so renaming one in
 * the window breaks the lookups here. Geometry is checked against the modern skin's places, and
 * for the classic skin as a shift from them.
 */
#include "app/Program.h"
#include "presence/PresenceMeter.h"
#include "settings/Options.h"
#include "settings/OptionsLayout.h"
#include "settings/TFormOptions.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TForm1.h"

#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QDir>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace horolan::test;
using namespace horolan::options_layout;

namespace {

// The environment is declared before the program, so it is destroyed after it and the program
// never outlives the files and clock it was given. The two window pointers are borrowed from the
// program and go stale when it is reset or replaced.
struct OptionsWindow : ::testing::Test {
    TestEnvironment t;
    std::unique_ptr<Program> program;
    TForm1 *form1 = nullptr;
    TFormOptions *window = nullptr;

    // The keys are written before the Program is built, so that they are already there when it
    // starts. With an empty argument the data file is left as the environment set it up.
    void start(const QByteArray &init = {})
    {
        if (!init.isEmpty())
            writeAll(t.env.dataFilePath, "[init]\n" + init);
        // The new Program is built before the assignment destroys the old one. A test that starts
        // twice therefore resets the pointer in between.
        program = std::make_unique<Program>(t.env);
        buildWindows(*program);
        form1 = &program->mainWindow();
        window = &program->optionsWindow();
        runStartSequence(*program);
    }
    // The lookup matches both the name and the type W and searches nested children too, so a
    // control of another type counts as not found. A miss is recorded by EXPECT, since ASSERT
    // cannot be used in a function that returns a value, and null goes back to the caller.
    template <typename W = QWidget>
    W *control(const char *name)
    {
        auto *widget = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Opens the data file anew at each call, so it tells what is on disk and not what the running
    // options hold. The word "missing" is the fallback that marks an absent key.
    QString init(const char *key) { return horolan::IniStore(t.env.dataFilePath).readString("init", key, "missing"); }
};

// Gives the text a user reads on a control. Check boxes and push buttons both pass as
// QAbstractButton. Sliders and spin boxes match none of the casts and give an empty string, which
// is why their rows in the table below have an empty caption.
QString caption(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    return {};
}

// Asked at every showing: a notification area may come or go while running.
TEST_F(OptionsWindow, TrayOptionHintsSayWhenTheDesktopHasNoNotificationArea)
{
    // Captured by reference, so the test can change the desktop's answer after start().
    bool area = true;
    t.env.notificationArea = [&area] { return area; };
    start();
    const QString minimize = "When you minimize the window, this will hide in system tray";
    const QString showTray = "Show or hide the system tray icon. You can see the window, if is minimized in tray, "
                             "when you run the program again";
    const QString none = "\nThis desktop has no notification area now: the window is minimized to the taskbar instead.";
    // The third round goes back to a present area, which shows that the added sentence is taken
    // off again and does not pile up.
    for (const bool present : {true, false, true}) {
        area = present;
        window->show();
        EXPECT_EQ(control("CheckBoxMinimize")->toolTip(), present ? minimize : minimize + none);
        EXPECT_EQ(control("CheckBoxShowTray")->toolTip(), present ? showTray : showTray + none);
        // Without closing, the next show() would find the window already visible and would not
        // count as a new showing.
        window->close();
    }
}

TEST_F(OptionsWindow, ControlsSitAtTheirPlacesWithTheirTextsAndHints)
{
    // The places compared below are those of the modern skin; the classic one moves controls up,
    // as later tests measure.
    start("modernskin=1\n");
    // An empty hint is an expectation too: the control must have no tooltip at all.
    struct Row {
        const char *name;
        const char *caption;
        const char *hint;
    } const rows[] = {
        {"ImageOptions", "", ""},
        {"LabelOptions", "Options", ""},
        {"LabelLine", "", ""},
        {"ImageIcon", "", "Menu"},
        {"LabelCenter8", "X", ""},
        {"LabelContur8", "", ""},
        {"Label1", "-------------------------------  System  ------------------------------", ""},
        {"LabelRefresh", "Refresh interval in min.", ""},
        {"ComboBox1", "1", "How many minutes should pass until the changes are saved."},
        {"CheckBoxSuspend", "Count the time from Suspend or Hibernate mode also",
         "Check to count the time spent in Suspend or Hibernate power state"},
        {"CheckBoxAutorun", "Autorun with the system", "Start hidden in the notification area when you log on"},
        {"LabelWindows", "------------------------------  Windows  -----------------------------", ""},
        {"CheckBoxEasyMove", "Easy main window move", "Move window from every free point"},
        {"CheckBoxMinimize", "Minimize to system tray", "When you minimize the window, this will hide in system tray"},
        {"LabelVisual", "-------------------------------  Visual  -------------------------------", ""},
        {"CheckBoxSplash", "Show splash screen at startup", "Show a window when the program starts"},
        {"CheckBoxShowTray", "Show system tray icon",
         "Show or hide the system tray icon. You can see the window, if is minimized in tray, when you run the "
         "program again"},
        {"CheckBoxUseModernSkin", "Use modern skin  (sometimes needs restart!)",
         "If checked, the modern skis is used, else the classic skin."},
        {"LabelModernSkin", "---------------------------  Modern Skin  ---------------------------", ""},
        {"LabelFade", "Buttons fade effects in ms.", ""},
        {"TrackBar1", "", "Time to incrase the color values"},
        {"LabelInterval", "10", ""},
        {"LabelFadeStep", "Buttons fade step", ""},
        {"TrackBarStep", "", "Color values step."},
        {"LabelStep", "10", ""},
        {"LabelCenter9", "Default", ""},
        {"LabelContur9", "", ""},
        {"ButtonDefault", "Default", "Restore the default options."},
        // Below the first options, the group of the time in use.
        {"LabelInUse", "----------------------------  Time in Use  ----------------------------", ""},
        {"CheckBoxCountPresence", "Count only the time in use",
         "Leave out the time without keyboard or mouse input and the time the screen is locked"},
        {"LabelAwayMinutes", "Away after min. without input", ""},
        {"ComboBoxAwayMinutes", "5", "Minutes without keyboard or mouse input after which the time counts as away"},
        // And the limits below it.
        {"LabelLimits", "-------------------------------  Limits  -------------------------------", ""},
        {"CheckBoxDailyLimit", "Daily limit", "Remind me when today's time reaches this many hours:minutes"},
        {"SpinBoxDailyLimit", "", "Hours:minutes a day, 0:01 to 24:00"},
        {"CheckBoxWeeklyLimit", "Weekly limit",
         "Remind me when the week's time (Monday to Sunday) reaches this many hours"},
        {"SpinBoxWeeklyLimit", "", "Hours a week, 1 to 168"},
        {"LabelWeeklyHours", "hours", ""},
        {"LabelLimitWarn", "Warn", ""},
        {"SpinBoxLimitWarn", "", "Minutes before a limit to warn, 0 for no warning"},
        {"LabelLimitWarnMinutes", "minutes before", ""},
        {"CheckBoxLimitLock", "Lock the screen at the limit", "Lock the session once when a limit is reached"},
    };
    window->show();
    for (const Row &row : rows) {
        const QWidget *widget = control(row.name);
        // control() has already recorded the failure, so the loop moves on and the remaining rows
        // are still checked.
        if (!widget)
            continue;
        EXPECT_EQ(caption(widget), QString::fromUtf8(row.caption)) << row.name;
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.hint)) << row.name;
    }
    for (const Place &place : Places) {
        if (const QWidget *widget = control(place.name)) {
            EXPECT_EQ(widget->geometry(), place.geometry) << place.name;
        }
    }
    // The title strip and the label-buttons' contours, laid by the shared window parts.
    const Place shared[] = {
        {"LabelLine", {10, 25, 380, 1}},    {"ImageIcon", {10, 5, 16, 20}},      {"LabelCenter8", {374, 7, 14, 14}},
        {"LabelContur8", {372, 5, 18, 18}}, {"LabelContur9", {8, 333, 140, 20}},
    };
    for (const Place &place : shared) {
        if (const QWidget *widget = control(place.name)) {
            EXPECT_EQ(widget->geometry(), place.geometry) << place.name;
        }
    }
    EXPECT_EQ(window->windowTitle(), "Options");
    EXPECT_EQ(window->size(), WindowSize);
    // In this skin the label pair LabelCenter9 and LabelContur9 shows the Default caption, and the
    // real button is hidden.
    EXPECT_TRUE(control("ButtonDefault")->isHidden());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 95, 0));
    EXPECT_EQ(control("CheckBoxSuspend")->palette().color(QPalette::WindowText), QColor(0, 255, 0));

    // The keyboard goes through the inputs in this order.
    const char *order[] = {"ComboBox1",           "CheckBoxSuspend",    "CheckBoxAutorun",   "CheckBoxEasyMove",
                           "CheckBoxMinimize",    "CheckBoxSplash",     "CheckBoxShowTray",  "CheckBoxUseModernSkin",
                           "TrackBar1",           "TrackBarStep",       "ButtonDefault",     "CheckBoxCountPresence",
                           "ComboBoxAwayMinutes", "CheckBoxDailyLimit", "SpinBoxDailyLimit", "CheckBoxWeeklyLimit",
                           "SpinBoxWeeklyLimit",  "SpinBoxLimitWarn",   "CheckBoxLimitLock"};
    // Compares neighbours, so the 19 names give 18 steps, and the bound keeps order[i + 1] inside
    // the array. ButtonDefault is hidden here but still has its place, because the focus chain
    // holds hidden widgets as well.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget *here = control(order[i]);
        QWidget *next = here->nextInFocusChain();
        // Labels take no focus and are passed over. From SpinBoxDailyLimit, for example, the walk
        // skips the line edit inside it and stops at CheckBoxWeeklyLimit.
        while (next->focusPolicy() == Qt::NoFocus || here->isAncestorOf(next)) // a spin box's own line edit
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName().toStdString(), order[i + 1]) << "after " << order[i];
    }
}

// In either skin every caption fits its control, every control lies within
// the window, and none covers another: neighbours may share an edge line, a
// label-button's face lies within its contour, the picture lies under all.
TEST_F(OptionsWindow, InBothSkinsControlsFitTheWindowAndCoverNoOther)
{
    for (const bool modern : {true, false}) {
        SCOPED_TRACE(modern ? "modern" : "classic");
        start(modern ? "modernskin=1\n" : "modernskin=0\n");
        window->show();
        for (const QLabel *label : window->findChildren<QLabel *>())
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->objectName().toStdString();
        QList<const QWidget *> shown;
        // Geometry is relative to the parent, so only direct children share the window's
        // coordinates and can be compared with each other. The visibility test leaves out what the
        // current skin hides.
        for (const QWidget *widget : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (widget->isVisible() && widget->objectName() != u"ImageOptions")
                shown << widget;
        for (const QWidget *widget : shown)
            EXPECT_TRUE(window->rect().contains(widget->geometry())) << widget->objectName().toStdString();
        // Turns a face's name into that of its contour: "LabelCenter8" gives "LabelContur8". Other
        // names give an empty string.
        const auto contourOf = [](const QWidget *widget) {
            QString name = widget->objectName();
            const QString face = QStringLiteral("LabelCenter");
            return name.startsWith(face) ? name.replace(face, QStringLiteral("LabelContur")) : QString();
        };
        // Starting j after i takes each pair once and never compares a control with itself.
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QWidget *a = shown[i], *b = shown[j];
                // The pair may come in either order, so both directions are tried; the one that
                // has a contour name is then the face.
                if (contourOf(a) == b->objectName() || contourOf(b) == a->objectName()) {
                    const QWidget *face = contourOf(a).isEmpty() ? b : a, *contour = face == a ? b : a;
                    EXPECT_TRUE(contour->geometry().contains(face->geometry())) << face->objectName().toStdString();
                    continue;
                }
                const QRect common = a->geometry().intersected(b->geometry());
                // An overlap counts when it is more than one pixel in both directions. Two
                // controls 10 wide and 20 high, at x 0 and x 9, share a strip of 1 by 20 and pass;
                // at x 0 and x 8 the strip is 2 by 20 and fails.
                EXPECT_FALSE(common.width() > 1 && common.height() > 1)
                    << a->objectName().toStdString() << " covers " << b->objectName().toStdString();
            }
        window->close();
        // Drops this program before the next skin starts, so that two of them never run side by
        // side on the same data file.
        program.reset();
    }
}

// A screen reader names each slider by the caption beside it.
TEST_F(OptionsWindow, TheFadeSlidersAreNamedByTheirCaptions)
{
    start();
    window->show();
    const std::pair<const char *, const char *> sliders[] = {
        {"TrackBar1", "Buttons fade effects in ms."},
        {"TrackBarStep", "Buttons fade step"},
    };
    for (const auto &[name, caption] : sliders) {
        // Qt keeps and owns the interface, so the test must not delete it.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control(name));
        // ASSERT stops the test here, because the next lines dereference the pointer.
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_EQ(accessible->text(QAccessible::Name), caption) << name;
        EXPECT_EQ(accessible->role(), QAccessible::Slider) << name;
    }
}

// No option is touched before the click on X, so the keys found afterwards come from the closing
// itself and not from an edit.
TEST_F(OptionsWindow, XClosesAndWritesAllTenKeysWhenNothingChanged)
{
    start();
    window->show();
    QTest::mouseClick(control("LabelCenter8"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    const char *keys[] = {"refresh",  "suspend_count", "splash",   "autorun", "easymove",
                          "minimize", "showtray",      "interval", "step",    "modernskin"};
    for (const char *key : keys)
        EXPECT_NE(init(key), "missing") << key;
    // Checked by its value: with nothing stored by the test, the classic skin is in use.
    EXPECT_EQ(init("modernskin"), "0");
}

TEST_F(OptionsWindow, ChoosingAnIntervalAppliesItAtOnceAndTheSameChoiceLeavesTheCountdown)
{
    start();
    window->show();
    auto *combo = control<QComboBox>("ComboBox1");
    // The index counts from zero and the minutes from one: index 4 is 5 minutes, which is 300000
    // ms.
    combo->setCurrentIndex(4);
    EXPECT_EQ(tickTimer(program->session())->interval(), 300000);
    EXPECT_TRUE(tickTimer(program->session())->isActive());
    // Lets the countdown run down a little. A restart would put it back to nearly the full 300000
    // ms, above the value noted in left, and the last check would fail.
    QTest::qWait(60);
    const int left = tickTimer(program->session())->remainingTime();
    // The same interval is set at three levels. The combo box emits no change signal for an index
    // it already has, so the options and the session are also called directly to try how they
    // treat a repeated value.
    combo->setCurrentIndex(4);
    program->options().setRefreshIndex(4);
    program->session().setRefreshInterval(300000);
    EXPECT_EQ(tickTimer(program->session())->interval(), 300000);
    EXPECT_LE(tickTimer(program->session())->remainingTime(), left); // not restarted
}

TEST_F(OptionsWindow, StoredOptionsReachTheirControlsAndTheirEffects)
{
    // interval and step are stored outside the sliders' ranges on purpose: 80 must show as 50 and
    // 0 as 1. refresh=2 is the third choice, 3 minutes or 180000 ms.
    start("refresh=2\nminimize=1\nshowtray=0\ninterval=80\nstep=0\nmodernskin=1\nsuspend_count=1\n");
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentIndex(), 2);
    EXPECT_EQ(tickTimer(program->session())->interval(), 180000);
    EXPECT_TRUE(trayIcon(*program)->minimizeToTray());
    EXPECT_FALSE(trayIcon(*program)->iconVisible());
    EXPECT_EQ(control<QSlider>("TrackBar1")->value(), 50);
    EXPECT_EQ(control<QLabel>("LabelInterval")->text(), "50");
    EXPECT_EQ(control<QSlider>("TrackBarStep")->value(), 1);
    EXPECT_EQ(control<QLabel>("LabelStep")->text(), "1");
    EXPECT_TRUE(control<QCheckBox>("CheckBoxSuspend")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("CheckBoxUseModernSkin")->isChecked());
    EXPECT_TRUE(program->session().timeKeeping().sleepCounts());

    // "Default" puts them back, and the record with them; nothing is written.
    const QByteArray before = readAll(t.env.dataFilePath);
    QTest::mouseClick(control("LabelCenter9"), Qt::LeftButton);
    EXPECT_EQ(tickTimer(program->session())->interval(), 60000);
    EXPECT_TRUE(trayIcon(*program)->iconVisible());
    EXPECT_FALSE(trayIcon(*program)->minimizeToTray());
    EXPECT_FALSE(control<QCheckBox>("CheckBoxUseModernSkin")->isChecked());
    EXPECT_FALSE(control<QSlider>("TrackBar1")->isEnabled()); // the fade group greys in the classic skin
    EXPECT_EQ(control<QSlider>("TrackBar1")->value(), 10);
    // The bytes were read after start(), so this comparison covers the Default click alone.
    EXPECT_EQ(readAll(t.env.dataFilePath), before);
}

TEST_F(OptionsWindow, TheTimeInUseGroupEditsItsTwoKeysAndDefaultTurnsItOff)
{
    // 99 is more than the list offers, so the highest choice, 60, must appear.
    start("count_presence=1\naway_minutes=99\n");
    window->show();
    auto *box = control<QCheckBox>("CheckBoxCountPresence");
    auto *minutes = control<QComboBox>("ComboBoxAwayMinutes");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(minutes->currentText(), "60");
    EXPECT_EQ(minutes->count(), 60);
    // The first entry is 1 minute, so a choice is its index plus one.
    minutes->setCurrentIndex(0);
    EXPECT_EQ(program->options().awayMinutes(), 1);
    QTest::mouseClick(control("LabelCenter9"), Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(minutes->currentText(), "5");
    // The classic skin moves the group up with the rest; it is not greyed there.
    const int up = placeOf("CheckBoxSuspend").y() - control("CheckBoxSuspend")->y();
    // The shift is measured on one control and then expected of others, so they must move
    // together. It has to be above zero, or the checks that follow would also pass with the modern
    // places.
    EXPECT_GT(up, 0);
    EXPECT_EQ(box->geometry(), placeOf("CheckBoxCountPresence").translated(0, -up));
    EXPECT_EQ(minutes->geometry(), placeOf("ComboBoxAwayMinutes").translated(0, -up));
    EXPECT_TRUE(box->isEnabled());
    // Turns the option on again so that the real button, too, has something to restore; the first
    // Default came from the label.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(control("ButtonDefault"), Qt::LeftButton);
    EXPECT_FALSE(program->options().countPresence());
    window->close();
    // Read after close(), which writes the options to the file.
    EXPECT_EQ(init("count_presence"), "0");
    EXPECT_EQ(init("away_minutes"), "5");
}

TEST_F(OptionsWindow, TheLimitsGroupEditsItsFourKeysAndDefaultTurnsThemOff)
{
    // No daily limit is stored, so that one starts turned off. The weekly limit of 2430 minutes is
    // not a whole number of hours, and the warning of 99 is above the spin box's top of 60.
    start("weekly_limit_minutes=2430\nlimit_warn_minutes=99\n");
    window->show();
    auto *daily = control<QCheckBox>("CheckBoxDailyLimit");
    auto *dailyAmount = control<QSpinBox>("SpinBoxDailyLimit");
    auto *weekly = control<QCheckBox>("CheckBoxWeeklyLimit");
    auto *weeklyAmount = control<QSpinBox>("SpinBoxWeeklyLimit");
    auto *warn = control<QSpinBox>("SpinBoxLimitWarn");
    horolan::Options &options = program->options();
    // Off, the amount shows what turning it on would set.
    EXPECT_FALSE(daily->isChecked());
    EXPECT_FALSE(dailyAmount->isEnabled());
    EXPECT_EQ(dailyAmount->text(), "8:00");
    EXPECT_TRUE(weekly->isChecked());
    EXPECT_EQ(weeklyAmount->value(), 41); // 40.5 hours, to the nearest
    // The rounding stays in the display. Writing back the 41 hours shown would make it 2460
    // minutes, although the user changed nothing.
    EXPECT_EQ(options.weeklyLimitMinutes(), 2430) << "shown, not rewritten";
    EXPECT_EQ(warn->value(), 60);

    // The point lies on the check mark at the left. A check box reacts on its mark and text only,
    // and the middle of a wide one can fall outside both.
    QTest::mouseClick(daily, Qt::LeftButton, {}, QPoint(6, 7));
    EXPECT_EQ(options.dailyLimitMinutes(), 480);
    EXPECT_TRUE(dailyAmount->isEnabled());
    // The entries run in order and build on each other. A bare "7" means whole hours, 7 * 60 =
    // 420. The last two lie outside 0:01 to 24:00, so the 420 set before them must remain.
    struct Typed {
        const char *text;
        int minutes;
    } const typed[] = {{"6:30", 390}, {"0:01", 1}, {"24:00", 1440}, {"7", 420}, {"25:00", 420}, {"0:00", 420}};
    for (const Typed &entry : typed) {
        // Selected first, so that the typed keys replace the old text and are not added to it.
        dailyAmount->selectAll();
        QTest::keyClicks(dailyAmount, QString::fromLatin1(entry.text));
        // Takes over the typed text at once, without Enter or a change of focus.
        dailyAmount->interpretText();
        EXPECT_EQ(options.dailyLimitMinutes(), entry.minutes) << entry.text;
    }
    QTest::mouseClick(daily, Qt::LeftButton, {}, QPoint(6, 7));
    // Zero minutes is how a limit that is off is held. The amount of 7:00 stays visible in the
    // box, although the option no longer has it.
    EXPECT_EQ(options.dailyLimitMinutes(), 0);
    EXPECT_EQ(dailyAmount->text(), "7:00");
    weeklyAmount->setValue(1);
    EXPECT_EQ(options.weeklyLimitMinutes(), 60);
    warn->setValue(0);
    EXPECT_EQ(options.limitWarnMinutes(), 0);
    QTest::mouseClick(control("CheckBoxLimitLock"), Qt::LeftButton, {}, QPoint(6, 7));
    EXPECT_TRUE(options.limitLock());

    QTest::mouseClick(control("LabelCenter9"), Qt::LeftButton);
    EXPECT_FALSE(weekly->isChecked());
    EXPECT_FALSE(weeklyAmount->isEnabled());
    EXPECT_EQ(warn->value(), 10);
    EXPECT_FALSE(control<QCheckBox>("CheckBoxLimitLock")->isChecked());
    // The classic skin moves the group up with the rest.
    const int up = placeOf("CheckBoxSuspend").y() - control("CheckBoxSuspend")->y();
    EXPECT_GT(up, 0);
    EXPECT_EQ(daily->geometry(), placeOf("CheckBoxDailyLimit").translated(0, -up));
    EXPECT_EQ(dailyAmount->geometry(), placeOf("SpinBoxDailyLimit").translated(0, -up));
    EXPECT_EQ(warn->geometry(), placeOf("SpinBoxLimitWarn").translated(0, -up));
    window->close();
    EXPECT_EQ(init("daily_limit_minutes"), "0");
    EXPECT_EQ(init("weekly_limit_minutes"), "0");
    EXPECT_EQ(init("limit_warn_minutes"), "10");
    EXPECT_EQ(init("limit_lock"), "0");
}

// A desktop that never reports idle: enough to see when watches are made.
struct QuietIdle : horolan::presence::IdleWatch {
    // This watch has nothing to report, so the threshold has no use here.
    void setThresholdMs(std::uint64_t) override {}
};

TEST_F(OptionsWindow, TheDesktopWatchesAreMadeOnlyWhileTheOptionIsOn)
{
    // Counts how often the program asks for watches; the hook below captures it by reference.
    int made = 0;
    t.env.presenceWatches = [&made] {
        ++made;
        horolan::presence::PresenceMeter::Watches watches;
        watches.idle = std::make_unique<QuietIdle>();
        // The idle watch is held by a unique_ptr, so the set cannot be copied and has to be moved
        // into the optional.
        return std::optional(std::move(watches));
    };
    start();
    window->show();
    horolan::TimeKeeping &tk = program->session().timeKeeping();
    // Neither the start nor showing the window asks for watches while the option is off.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(tk.useMeter(), nullptr);
    QTest::mouseClick(control("CheckBoxCountPresence"), Qt::LeftButton);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(tk.useMeter(), program->presenceMeter());
    // Needed beside the comparison above, which two null pointers would pass as well.
    EXPECT_NE(tk.useMeter(), nullptr);
    // Off, what was held back is booked and the watches go.
    t.ticks.advanceMinutes(3);
    QTest::mouseClick(control("CheckBoxCountPresence"), Qt::LeftButton);
    EXPECT_EQ(tk.useMeter(), nullptr);
    EXPECT_EQ(program->presenceMeter(), nullptr);
    // The three minutes on the test's clock are 3 / 60 = 0.05 hours. No absence was reported, so
    // they count in full; the tolerance allows for floating-point rounding.
    EXPECT_NEAR(tk.figures().todayHours, 3 / 60.0, 1e-9);
}

// Where no desktop watch works the group is greyed, says why, and the stored
// choice stays for a desktop where it works.
TEST_F(OptionsWindow, WithoutAWatchTheGroupIsGreyedAndKeepsTheStoredChoice)
{
    // Set before start(), so the answer is in place when the windows are built.
    t.env.presenceAvailable = [] { return false; };
    start("count_presence=1\naway_minutes=9\n");
    window->show();
    for (const char *name : {"CheckBoxCountPresence", "LabelAwayMinutes", "ComboBoxAwayMinutes"}) {
        EXPECT_FALSE(control(name)->isEnabled()) << name;
        EXPECT_EQ(control(name)->toolTip(), "not available on this desktop") << name;
    }
    // Greyed, the box still shows the stored choice. Closing writes the keys out again, so a
    // choice turned off here would be lost in the file.
    EXPECT_TRUE(control<QCheckBox>("CheckBoxCountPresence")->isChecked());
    window->close();
    EXPECT_EQ(init("count_presence"), "1");
    EXPECT_EQ(init("away_minutes"), "9");
}

TEST_F(OptionsWindow, AFailedSaveKeepsTheWindowOpenAndSaysWhy)
{
    start();
    window->show();
    const QString unwritable = t.env.dataFilePath;
    const QString name = QFileInfo(unwritable).fileName();
    // The file has to go first, since mkdir() fails while something of that name exists. A
    // directory there then makes the save fail.
    QFile::remove(unwritable);
    QDir(t.dir.path()).mkdir(name); // the file's place taken
    // Declared before the click, so that it is in place when the message box opens.
    MessageBoxAnswer error;
    QTest::mouseClick(control("LabelCenter8"), Qt::LeftButton);
    // The box need not be there when the click returns; this keeps events running for up to two
    // seconds until it has been seen.
    QTRY_VERIFY_WITH_TIMEOUT(error.seen, 2000);
    EXPECT_EQ(error.text, "Unable to write to " + unwritable);
    EXPECT_TRUE(window->isVisible());
    // Frees the path again before the fixture is torn down; rmdir() removes the directory only if
    // it is empty.
    QDir(t.dir.path()).rmdir(name);
}

} // namespace
