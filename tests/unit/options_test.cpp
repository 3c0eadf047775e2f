/*
 * Checks how the program's options travel between the [init] section of the data file and the
 * object in memory. A typical test writes a file, loads it into Options, changes something through
 * the setters, saves, and compares the bytes of the file. Loading turns texts into values within
 * bounds and emits signals, while saving writes ten keys in a fixed order. Two further groups, for
 * time in use and for limits, are added once the user has chosen something in them, so the tests
 * also follow what counts as a choice.
 */
#include "settings/Options.h"
#include "timekeeping/IniStore.h"

#include "TestSupport.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

using namespace horolan;
using namespace horolan::test;

namespace {

// A copy of what the getters return, so that a case can state all its results in one line and a
// side effect on another option shows up too.
struct Applied {
    int refreshMs, interval, step;
    bool suspend, splash, autorun, easyMove, minimize, showTray, modernSkin;
    // These two have initial values so that cases which do not concern them can stop after the
    // first ten.
    bool countPresence = false;
    int awayMinutes = 5;
    bool operator==(const Applied &) const = default;
};

Applied applied(const Options &o)
{
    // Filled by position: the order must follow the fields of Applied. Two flags swapped here
    // would still compile.
    return {o.refreshIntervalMs(), o.fadeInterval(), o.fadeStep(), o.suspendCount(), o.splash(),
            o.autorun(),           o.easyMove(),     o.minimize(), o.showTray(),     o.modernSkin(),
            o.countPresence(),     o.awayMinutes()};
}

std::ostream &operator<<(std::ostream &out, const Applied &a)
{
    return out << a.refreshMs << ' ' << a.interval << ' ' << a.step << ' ' << a.suspend << a.splash << a.autorun
               << a.easyMove << a.minimize << a.showTray << a.modernSkin << ' ' << a.countPresence << ' '
               << a.awayMinutes;
}

} // namespace

TEST(Options, StoredTextsGiveTheirAppliedValues)
{
    // What loading gives for missing keys. The modern skin is off here, although a newly built
    // Options has it on.
    const Applied defaults{60000, 10, 10, false, true, true, true, false, true, false};
    struct Case {
        const char *init;
        // Interval and step are clamped to 1 to 50, so 80 becomes 50 and -5 becomes 1. A refresh
        // value is an index and not a time: 2 gives (2 + 1) * 60000 = 180000 ms, 4 gives 300000.
        // An index out of range, such as 7 or -1, falls back to one minute and is not clamped.
        Applied expected;
    } const cases[] = {
        {"", defaults},
        {"interval=0\nstep=-5\n", {60000, 1, 1, false, true, true, true, false, true, false}},
        {"interval=80\nstep=50\n", {60000, 50, 50, false, true, true, true, false, true, false}},
        {"interval=abc\nstep=1.5\nrefresh=x\nminimize=yes\n", defaults},
        {"refresh=4\n", {300000, 10, 10, false, true, true, true, false, true, false}},
        {"refresh=7\n", defaults},
        {"refresh=-1\n", defaults},
        // The ends of the 32-bit range are numbers, clamped like any other; beyond them, not numbers.
        {"interval=-2147483648\nstep=2147483647\nrefresh=-2147483648\n",
         {60000, 1, 50, false, true, true, true, false, true, false}},
        {"interval=2147483647\nstep=-2147483648\nrefresh=2147483647\n",
         {60000, 50, 1, false, true, true, true, false, true, false}},
        {"interval=-2147483649\nstep=2147483648\n", defaults},
        {"minimize=-2147483648\nsplash=-2147483649\n", {60000, 10, 10, false, true, true, true, true, true, false}},
        {"modernskin=1\n", {60000, 10, 10, false, true, true, true, false, true, true}},
        {"suspend_count=1\nsplash=0\nautorun=0\neasymove=0\nminimize=2\nshowtray=0\nrefresh=2\n",
         {180000, 10, 10, true, false, false, false, true, false, false}},
        {"count_presence=1\naway_minutes=12\n", {60000, 10, 10, false, true, true, true, false, true, false, true, 12}},
        {"away_minutes=0\n", {60000, 10, 10, false, true, true, true, false, true, false, false, 1}},
        {"away_minutes=90\n", {60000, 10, 10, false, true, true, true, false, true, false, false, 60}},
        {"count_presence=yes\naway_minutes=2.5\n", defaults},
    };
    for (const Case &c : cases) {
        DataFileSetting s;
        // The case's text goes below the section header, so the empty case is a file with the
        // section but none of its keys.
        writeAll(s.path, QByteArray("[init]\n") + c.init);
        IniStore store(s.path);
        Options options;
        options.load(store);
        EXPECT_EQ(applied(options), c.expected) << c.init;
    }
}

TEST(Options, LoadAppliesWhatIsUnchangedAndSwitchesTheSkinOnlyWhenOff)
{
    DataFileSetting s;
    // Even where the file says what the object already holds, loading has to signal, so that
    // whatever listens gets its first value. The skin is the exception.
    writeAll(s.path, "[init]\nrefresh=0\nminimize=0\nshowtray=1\nmodernskin=1\n");
    IniStore store(s.path);
    Options options;
    // A spy records only what is emitted after it was made, so all of them have to exist before
    // the load.
    QSignalSpy refresh(&options, &Options::refreshIndexChanged), minimize(&options, &Options::minimizeChanged),
        tray(&options, &Options::showTrayChanged), interval(&options, &Options::fadeIntervalChanged),
        step(&options, &Options::fadeStepChanged), skin(&options, &Options::modernSkinChanged),
        loaded(&options, &Options::loaded);
    options.load(store);
    // At least one signal is asked for, not an exact number. For the skin and for loaded the exact
    // count matters.
    EXPECT_GE(refresh.count(), 1);
    EXPECT_GE(minimize.count(), 1);
    EXPECT_GE(tray.count(), 1);
    // Neither interval nor step is in the file, so keys that are missing are signalled as well.
    EXPECT_GE(interval.count(), 1);
    EXPECT_GE(step.count(), 1);
    EXPECT_EQ(skin.count(), 0); // built modern: nothing to switch
    EXPECT_EQ(loaded.count(), 1);
}

TEST(Options, SaveWritesTheTenKeysInOrderInOneRewrite)
{
    DataFileSetting s;
    writeAll(s.path, "[init]\nstopdata=15.03.2026\n[data]\n15.03.2026=1\n");
    IniStore store(s.path);
    Options options;
    // Nothing has been loaded, so options not set here are saved as a new object has them,
    // modernskin=1 among them.
    options.setRefreshIndex(4);
    options.setMinimize(true);
    options.setFadeInterval(33);
    const QByteArray before = readAll(s.path);
    options.save(store);
    // The keys follow the stopdata line inside [init], ahead of [data], and the lines that do not
    // belong to the options stay as they were.
    EXPECT_EQ(readAll(s.path), QByteArray("[init]\nstopdata=15.03.2026\nrefresh=4\nsuspend_count=0\nsplash=1\n"
                                          "autorun=1\neasymove=1\nminimize=1\nshowtray=1\ninterval=33\nstep=10\n"
                                          "modernskin=1\n[data]\n15.03.2026=1\n"));
    EXPECT_NE(before, readAll(s.path));
}

TEST(Options, DefaultChangesOnlyWhatDiffersAndWritesNothing)
{
    Options options;
    options.setModernSkin(false);
    // Already the default, so restoring it must not signal. The tray, the refresh index and time
    // in use are set away from theirs.
    options.setFadeInterval(10);
    options.setShowTray(false);
    options.setRefreshIndex(3);
    options.setCountPresence(true);
    options.setAwayMinutes(12);
    // Made after the setters, so that the counts are those of restoreDefaults alone.
    QSignalSpy skin(&options, &Options::modernSkinChanged), interval(&options, &Options::fadeIntervalChanged),
        step(&options, &Options::fadeStepChanged), tray(&options, &Options::showTrayChanged),
        autorun(&options, &Options::autorunChanged), refresh(&options, &Options::refreshIndexChanged);
    options.restoreDefaults();
    // The skin was turned off above and stays off without a signal, although a new object starts
    // with it on.
    EXPECT_EQ(skin.count(), 0);
    EXPECT_EQ(interval.count(), 0);
    EXPECT_EQ(step.count(), 0);
    EXPECT_EQ(autorun.count(), 0);
    EXPECT_EQ(tray.count(), 1);
    EXPECT_TRUE(options.showTray());
    EXPECT_GE(refresh.count(), 1);
    // Index 3 stood for four minutes, and the default index 0 for one.
    EXPECT_EQ(options.refreshIntervalMs(), 60000);
    EXPECT_FALSE(options.countPresence());
    EXPECT_EQ(options.awayMinutes(), 5);
}

// A failed autostart entry shows the box off for this run; what is saved is
// the user's choice, so the next start tries again.
TEST(Options, AFailedAutostartEntryChangesWhatIsShownNotWhatIsSaved)
{
    DataFileSetting s;
    IniStore store(s.path);
    Options options;
    QSignalSpy autorun(&options, &Options::autorunChanged);
    // From here two values differ: what autorun() shows is off, what save writes is still on.
    options.autorunEntryFailed();
    EXPECT_FALSE(options.autorun());
    EXPECT_EQ(autorun.count(), 1);
    // This equals what is shown already, so it does not count as a choice. Otherwise a check box
    // that follows the signal would overwrite the saved 1.
    options.setAutorun(false); // the box following what is shown
    options.save(store);
    EXPECT_EQ(store.readString("init", "autorun", ""), "1");

    // Needed before the next line: switching off counts as a choice only when the box was shown
    // ticked.
    options.setAutorun(true);  // the user ticks it again
    options.setAutorun(false); // and then unticks it: that is a choice
    options.save(store);
    EXPECT_EQ(store.readString("init", "autorun", ""), "0");
}

// A file of a user who never chose them keeps its bytes; once chosen, the
// two keys follow the ten.
TEST(Options, TimeInUseKeysAreWrittenAfterTheTenOnceChosen)
{
    // Equal to what loading gives for missing keys, modernskin=0 included, so saving these ten
    // again leaves the bytes unchanged.
    const QByteArray ten = "refresh=0\nsuspend_count=0\nsplash=1\nautorun=1\neasymove=1\nminimize=0\nshowtray=1\n"
                           "interval=10\nstep=10\nmodernskin=0\n";
    struct Case {
        const char *what;
        QByteArray before;
        bool on;
        int minutes;
        // In the first case the setters are called with the defaults, and that is not yet a
        // choice. One differing value brings in both keys: 7 minutes alone also writes
        // count_presence=0. Once in the file the keys stay, even when both are back at their
        // defaults.
        QByteArray after;
    } const cases[] = {
        {"never chosen", "[init]\n" + ten, false, 5, "[init]\n" + ten},
        {"turned on", "[init]\n" + ten, true, 5, "[init]\n" + ten + "count_presence=1\naway_minutes=5\n"},
        {"minutes only", "[init]\n" + ten, false, 7, "[init]\n" + ten + "count_presence=0\naway_minutes=7\n"},
        {"turned off again", "[init]\n" + ten + "count_presence=1\naway_minutes=5\n", false, 5,
         "[init]\n" + ten + "count_presence=0\naway_minutes=5\n"},
    };
    for (const Case &c : cases) {
        DataFileSetting s;
        writeAll(s.path, c.before);
        IniStore store(s.path);
        Options options;
        // Loading first matters: the setters are then measured against what the file says.
        options.load(store);
        options.setCountPresence(c.on);
        options.setAwayMinutes(c.minutes);
        options.save(store);
        EXPECT_EQ(readAll(s.path), c.after) << c.what;
    }
}

TEST(Options, LimitKeysReadClampedAndOffWhenMissing)
{
    struct Case {
        const char *init;
        // The upper bounds are a full day, 24 * 60 = 1440 minutes, a full week, 7 * 1440 = 10080,
        // and 60 for the warning. A limit of 0 is off, and negative numbers become 0. For the
        // warning, 0 and missing differ: missing gives 10.
        int daily, weekly, warn;
        bool lock;
    } const cases[] = {
        {"", 0, 0, 10, false},
        {"daily_limit_minutes=480\nweekly_limit_minutes=2400\nlimit_warn_minutes=5\nlimit_lock=1\n", 480, 2400, 5,
         true},
        {"daily_limit_minutes=2000\nweekly_limit_minutes=99999\nlimit_warn_minutes=90\n", 1440, 10080, 60, false},
        {"daily_limit_minutes=-3\nweekly_limit_minutes=0\nlimit_warn_minutes=-1\n", 0, 0, 0, false},
        {"daily_limit_minutes=8:00\nlimit_warn_minutes=x\nlimit_lock=yes\n", 0, 0, 10, false},
    };
    for (const Case &c : cases) {
        DataFileSetting s;
        writeAll(s.path, QByteArray("[init]\n") + c.init);
        IniStore store(s.path);
        Options options;
        options.load(store);
        EXPECT_EQ(options.dailyLimitMinutes(), c.daily) << c.init;
        EXPECT_EQ(options.weeklyLimitMinutes(), c.weekly) << c.init;
        EXPECT_EQ(options.limitWarnMinutes(), c.warn) << c.init;
        EXPECT_EQ(options.limitLock(), c.lock) << c.init;
    }
}

// The limits are a group of their own: chosen time in use writes none of
// them, and a limit chosen writes all four after the others.
TEST(Options, LimitKeysAreWrittenOnceChosenAndDefaultTurnsThemOff)
{
    const QByteArray ten = "refresh=0\nsuspend_count=0\nsplash=1\nautorun=1\neasymove=1\nminimize=0\nshowtray=1\n"
                           "interval=10\nstep=10\nmodernskin=0\n";
    const QByteArray presence = "count_presence=1\naway_minutes=5\n";
    struct Case {
        // In the last case the defaults are written out in full and the keys are not taken away.
        // If they were merely skipped, the old daily limit of 60 would still be in the file and
        // return with the next load.
        const char *what;
        QByteArray before;
        // The one step in which the cases differ. It runs between load and save on the loaded
        // options.
        std::function<void(Options &)> choose;
        QByteArray after;
        // True for most cases, so only the two that leave the limits alone have to say false.
        bool limitsSignalled = true;
    } const cases[] = {
        {"never chosen", "[init]\n" + ten, [](Options &) {}, "[init]\n" + ten, false},
        {"time in use only", "[init]\n" + ten, [](Options &o) { o.setCountPresence(true); },
         "[init]\n" + ten + presence, false},
        {"a daily limit", "[init]\n" + ten, [](Options &o) { o.setDailyLimitMinutes(480); },
         "[init]\n" + ten + "daily_limit_minutes=480\nweekly_limit_minutes=0\nlimit_warn_minutes=10\nlimit_lock=0\n"},
        {"the lock alone", "[init]\n" + ten, [](Options &o) { o.setLimitLock(true); },
         "[init]\n" + ten + "daily_limit_minutes=0\nweekly_limit_minutes=0\nlimit_warn_minutes=10\nlimit_lock=1\n"},
        {"Default after a choice",
         "[init]\n" + ten + "daily_limit_minutes=60\nweekly_limit_minutes=600\nlimit_warn_minutes=0\nlimit_lock=1\n",
         [](Options &o) { o.restoreDefaults(); },
         "[init]\n" + ten + "daily_limit_minutes=0\nweekly_limit_minutes=0\nlimit_warn_minutes=10\nlimit_lock=0\n"},
    };
    for (const Case &c : cases) {
        DataFileSetting s;
        writeAll(s.path, c.before);
        IniStore store(s.path);
        Options options;
        options.load(store);
        // Made after the load, so signals from loading are not taken for signals of the choice.
        QSignalSpy limits(&options, &Options::limitsChanged);
        c.choose(options);
        options.save(store);
        EXPECT_EQ(readAll(s.path), c.after) << c.what;
        // Only whether the signal came is checked, not how often. Turning on time in use must not
        // announce a change of the limits.
        EXPECT_EQ(!limits.isEmpty(), c.limitsSignalled) << c.what;
    }
}
