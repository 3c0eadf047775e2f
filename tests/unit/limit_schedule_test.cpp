/*
 * Checks the rules for daily and weekly limits on computer use as plain calculation, without a
 * clock: the use so far and the date are passed in as values. Each call of advance takes the
 * settings and a LimitState kept by the caller, and returns a Step that says what to announce and
 * how long to wait before asking again. What has been announced, snoozed or dismissed lives in
 * that state, so the order of the calls matters within a test. The later tests cover the choice of
 * the next wait, the texts shown, and the state saved across a restart.
 */
#include "timekeeping/LimitSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace horolan::limits;

namespace {

constexpr qint64 Minute = MsPerMinute;
constexpr qint64 Hour = 60 * Minute;
// Neighbouring days in different ISO weeks, so going from one to the other starts a new day and a
// new week at once.
const QDate Sunday{2026, 3, 15};
const QDate Monday{2026, 3, 16};

// One announced moment of a walk, at the use it came at.
struct Said {
    // Milliseconds of use, not a time of day.
    qint64 atMs;
    Notice notice;
    int minutes;
    bool lock;
    // Lets a whole walk be compared with the expected list in one EXPECT_EQ.
    bool operator==(const Said &) const = default;
};

// GoogleTest finds this through the type's namespace and prints readable moments where it would
// otherwise dump bytes.
std::ostream &operator<<(std::ostream &out, const Said &s)
{
    return out << "{" << s.atMs / double(Minute) << " min, notice " << int(s.notice) << ", " << s.minutes << ", "
               << s.lock << "}";
}

// Uses the computer without a pause from usedMs on, waking only when the
// schedule asks, and writes down what each wake-up announced.
std::vector<Said> walk(Scope scope, const LimitSettings &settings, qint64 usedMs, LimitState &state, int wakeUps = 100)
{
    // The state belongs to the caller and keeps what the walk did to it, so a test can go on from
    // there. The limit on wake-ups ends the loop even if the schedule kept asking for more.
    std::vector<Said> said;
    for (int i = 0; i < wakeUps; ++i) {
        const Step step = advance(scope, settings, usedMs, Sunday, state);
        if (step.notice != Notice::None)
            said.push_back({usedMs, step.notice, step.minutesLeft, step.lock});
        // No wait means the schedule has nothing further to announce while things stay as they
        // are.
        if (!step.nextInMs)
            break;
        // A wait of zero would ask again at the same moment and make no progress.
        EXPECT_GT(*step.nextInMs, 0);
        usedMs += *step.nextInMs;
    }
    return said;
}

LimitSettings daily(int minutes, int warn = 10, bool lock = false)
{
    // The order is daily minutes, weekly minutes, warning minutes, lock. The weekly 0 means no
    // weekly limit.
    return {minutes, 0, warn, lock};
}

} // namespace

TEST(LimitSchedule, WarnsOnceThenCountsTheMinutesDownToTheLimit)
{
    LimitState state;
    // At 7:40 nothing is due, so the first step is silent and asks for 17 minutes, up to 7:57.
    // From there the open warning is updated every minute until 8:00, where the lock is asked for.
    const std::vector<Said> said = walk(Scope::Day, daily(8 * 60, 3, true), 7 * Hour + 40 * Minute, state);
    const qint64 limit = 8 * Hour;
    const std::vector<Said> expected{
        {limit - 3 * Minute, Notice::Warning, 3, false},
        {limit - 2 * Minute, Notice::WarningUpdate, 2, false},
        {limit - 1 * Minute, Notice::WarningUpdate, 1, false},
        {limit, Notice::Reached, 0, true},
    };
    EXPECT_EQ(said, expected);
    // Nothing more, however often it is asked: no flood, no second lock.
    EXPECT_EQ(walk(Scope::Day, daily(8 * 60, 3, true), limit + 20 * Minute, state), std::vector<Said>{});
}

TEST(LimitSchedule, AClosedWarningWaitsForTheLimitAlone)
{
    LimitState state;
    advance(Scope::Day, daily(60, 10), 50 * Minute, Sunday, state);
    // An open warning would ask to be woken for the next minute of the countdown. With it closed
    // the wait goes straight to the limit: 60 - 52 = 8 minutes.
    state.warningOpen = false; // the user closed it
    const Step step = advance(Scope::Day, daily(60, 10), 52 * Minute, Sunday, state);
    EXPECT_EQ(step.notice, Notice::None);
    EXPECT_EQ(step.nextInMs, 8 * Minute);
}

TEST(LimitSchedule, WhatEachStartingPointAnnounces)
{
    struct Case {
        const char *name;
        LimitSettings settings;
        qint64 usedMs;
        // The fields are notice, minutes left, lock and wait. With 20 minutes used the warning is
        // 60 - 10 - 20 = 30 minutes away. At 55 minutes and 1 ms, just under 5 minutes remain and
        // are shown as 5, and after another minute less 1 ms exactly 4 remain.
        Step expected;
    } cases[] = {
        {"far below: wait for the warning", daily(60, 10), 20 * Minute, {Notice::None, 0, false, 30 * Minute}},
        {"no warning asked: wait for the limit", daily(60, 0), 20 * Minute, {Notice::None, 0, false, 40 * Minute}},
        {"inside the warning: warn with what is left",
         daily(60, 10),
         55 * Minute + 1,
         {Notice::Warning, 5, false, Minute - 1}}, // until "4 minutes"
        // A start, or a limit set, past the figure: reached once, and never a lock.
        {"past the limit", daily(60, 10, true), 90 * Minute, {Notice::Reached, 0, false, std::nullopt}},
        {"limit off", daily(0), 90 * Minute, {}},
        {"weekly limit only, asked of the day", {0, 40 * 60, 10, false}, 90 * Minute, {}},
    };
    for (const Case &c : cases) {
        // A fresh state for each case, so advance is seen here as the first call after a start.
        LimitState state;
        EXPECT_EQ(advance(Scope::Day, c.settings, c.usedMs, Sunday, state), c.expected) << c.name;
    }
}

TEST(LimitSchedule, SnoozeComesBackAfterFifteenMinutesOfUseAndEnoughHoldsForTheDay)
{
    LimitState state;
    const LimitSettings settings = daily(60, 10, true);
    // Walks from 30 minutes across the limit at 60 with the lock on, which uses up the single lock
    // before the snooze is tried.
    walk(Scope::Day, settings, 30 * Minute, state);
    ASSERT_TRUE(state.reached);

    // Snoozed at 62 minutes of use, so the notice is due again at 62 + 15 = 77. At 70 that leaves
    // 7.
    snooze(state, 62 * Minute);
    Step step = advance(Scope::Day, settings, 70 * Minute, Sunday, state);
    EXPECT_EQ(step.notice, Notice::None);
    EXPECT_EQ(step.nextInMs, 7 * Minute); // 15 minutes of use from the snooze
    step = advance(Scope::Day, settings, 77 * Minute, Sunday, state);
    EXPECT_EQ(step.notice, Notice::Reached);
    EXPECT_FALSE(step.lock) << "locked once per limit";

    // Silences the rest of the period. Unlike a snooze it leaves no wait behind either.
    enough(state);
    EXPECT_EQ(walk(Scope::Day, settings, 80 * Minute, state), std::vector<Said>{});
    EXPECT_EQ(advance(Scope::Day, settings, 80 * Minute, Sunday, state).nextInMs, std::nullopt);

    // Midnight: the day counts anew, warning and all.
    step = advance(Scope::Day, settings, 0, Monday, state);
    EXPECT_FALSE(state.enough);
    EXPECT_EQ(step.nextInMs, 50 * Minute);
}

TEST(LimitSchedule, TheWeekEndsOnSundayNight)
{
    LimitState state;
    const LimitSettings settings{0, 40 * 60, 10, false};
    // The first call is already past 40 hours, so the notice comes without a warning before it.
    EXPECT_EQ(advance(Scope::Week, settings, 41 * Hour, Sunday, state).notice, Notice::Reached);
    enough(state);
    EXPECT_EQ(advance(Scope::Week, settings, 42 * Hour, Sunday, state).notice, Notice::None);
    const Step monday = advance(Scope::Week, settings, 0, Monday, state);
    // The state records the first day of its period, and a change of that date is what shows that
    // a new week has begun.
    EXPECT_EQ(state.period, Monday);
    EXPECT_FALSE(state.enough);
    EXPECT_EQ(monday.nextInMs, 40 * Hour - 10 * Minute);

    // "Enough for today" of the week holds on its other days.
    enough(state);
    // 22 March is the Sunday that ends the week begun on the 16th, so the answer given on Monday
    // still holds at 41 hours.
    EXPECT_EQ(advance(Scope::Week, settings, 41 * Hour, QDate(2026, 3, 22), state).notice, Notice::None);
}

TEST(LimitSchedule, PeriodsFollowIsoWeeks)
{
    struct Case {
        // A day is its own period, and a week is named by its Monday. Sunday 15 March therefore
        // belongs to the week of 9 March, not to the one that begins the day after.
        QDate day, dayPeriod, weekPeriod;
    } cases[] = {
        {Sunday, Sunday, QDate(2026, 3, 9)},
        {Monday, Monday, Monday},
        {QDate(2026, 1, 1), QDate(2026, 1, 1), QDate(2025, 12, 29)}, // a Thursday: the week began last year
        {QDate(2024, 2, 29), QDate(2024, 2, 29), QDate(2024, 2, 26)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(periodOf(Scope::Day, c.day), c.dayPeriod) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(periodOf(Scope::Week, c.day), c.weekPeriod) << c.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(LimitSchedule, AChangedLimitTakesEffectAtOnce)
{
    LimitState state;
    // Runs until the limit of 60 minutes has been announced, so there is a notice to take back.
    walk(Scope::Day, daily(60, 10), 30 * Minute, state);
    ASSERT_TRUE(state.reached);
    // Raised above the figure: the notice goes, and the warning will come anew.
    Step step = advance(Scope::Day, daily(120, 10), 60 * Minute, Sunday, state);
    EXPECT_EQ(step.notice, Notice::Withdraw);
    // The new limit warns at 120 - 10 = 110 minutes of use, and 60 are used. The warning can come
    // although one was given under the old limit.
    EXPECT_EQ(step.nextInMs, 50 * Minute);
    EXPECT_EQ(advance(Scope::Day, daily(120, 10), 110 * Minute, Sunday, state).notice, Notice::Warning);
    // Turned off while warning: withdrawn, and nothing scheduled.
    step = advance(Scope::Day, daily(0), 111 * Minute, Sunday, state);
    // The extra parentheses are needed: the preprocessor does not group by braces and would split
    // the macro's arguments at the commas.
    EXPECT_EQ(step, (Step{Notice::Withdraw, 0, false, std::nullopt}));
    // Lowered below the figure while running: reached once, with no lock.
    step = advance(Scope::Day, daily(60, 10, true), 111 * Minute, Sunday, state);
    EXPECT_EQ(step, (Step{Notice::Reached, 0, false, std::nullopt}));
}

TEST(LimitSchedule, NoWaitPastMidnight)
{
    // The arguments below are the day's step, the week's step and the time left until midnight.
    // The shorter wait wins, and a step without a wait does not hide the other's.
    const Step in10{Notice::None, 0, false, 10 * Minute};
    const Step in3{Notice::None, 0, false, 3 * Minute};
    const Step none;
    EXPECT_EQ(nextWaitMs(in10, in3, Hour), 3 * Minute);
    EXPECT_EQ(nextWaitMs(none, in10, Hour), 10 * Minute);
    // A wait of 10 minutes would end after midnight, 5 minutes away, when the counts start anew,
    // so none is set.
    EXPECT_EQ(nextWaitMs(in10, none, 5 * Minute), std::nullopt);
    EXPECT_EQ(nextWaitMs(none, none, Hour), std::nullopt);
}

TEST(LimitSchedule, Texts)
{
    EXPECT_EQ(warningText(Scope::Day, 10).toStdString(), "10 minutes left today");
    EXPECT_EQ(warningText(Scope::Week, 1).toStdString(), "1 minute left this week");
    // The last 59.999 seconds are dropped, not rounded up to 8:06.
    EXPECT_EQ(reachedText(Scope::Day, 8 * Hour + 5 * Minute + 59999).toStdString(), "Daily limit reached: 8:05 today");
    EXPECT_EQ(reachedText(Scope::Week, 40 * Hour).toStdString(), "Weekly limit reached: 40:00 this week");

    struct Case {
        LimitSettings settings;
        // Use of the day and of the week. In the first case 2:14:30 is left and shown as 2:15, so
        // time left rounds up. In the second the day has 3 hours left and the week 1, and the
        // smaller is shown. Use beyond the limit gives 0:00, not a negative time.
        qint64 day, week;
        const char *text;
    } cases[] = {
        {{8 * 60, 0, 10, false}, 5 * Hour + 45 * Minute + 30000, 0, "2:15 left today"},
        {{8 * 60, 40 * 60, 10, false}, 5 * Hour, 39 * Hour, "1:00 left this week"},
        {{8 * 60, 40 * 60, 10, false}, 9 * Hour, 20 * Hour, "0:00 left today"},
        {{0, 0, 10, false}, 0, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(timeLeftText(c.settings, c.day, c.week).toStdString(), c.text);
}

TEST(LimitSchedule, TheAnswersLastTheirPeriodAcrossARestart)
{
    // The week's state carries the Monday of its week. The dates are saved along with the answers
    // and decide later whether those still apply.
    LimitState day{Sunday}, week{QDate(2026, 3, 9)};
    enough(day);
    snooze(week, 41 * Hour);
    day.locked = true;
    // Set only to show that they are left out of what a restart brings back, unlike locked, which
    // returns so that the machine is not locked a second time.
    day.reached = day.warned = true;
    const QString text = stateText(day, week);

    LimitState readDay, readWeek;
    // The date passed in is compared with the saved periods. On the same Sunday both states still
    // hold.
    readStateText(text, Sunday, readDay, readWeek);
    EXPECT_TRUE(readDay.enough);
    EXPECT_TRUE(readDay.locked);
    EXPECT_FALSE(readDay.reached) << "a new run announces again";
    EXPECT_EQ(readWeek.snoozedUntilMs, 41 * Hour + 15 * Minute);

    // Another day of the week keeps the week's snooze, not the day's answer.
    readStateText(text, QDate(2026, 3, 14), readDay, readWeek);
    EXPECT_FALSE(readDay.enough);
    EXPECT_EQ(readWeek.snoozedUntilMs, 41 * Hour + 15 * Minute);
    readStateText(text, Monday, readDay, readWeek);
    // An expired state is not merely cleared but starts at the current period, ready for advance.
    EXPECT_EQ(readWeek, LimitState{Monday});

    for (const char *garbage : {"", "day x", "day 2026-03-15 enough=z snoozed", "\n\nweek"}) {
        readStateText(QString::fromLatin1(garbage), Sunday, readDay, readWeek);
        // readDay and readWeek still hold values from the calls before, so equality also shows
        // that unreadable text resets them and does not leave them as they were.
        EXPECT_EQ(readDay, LimitState{Sunday}) << garbage;
        EXPECT_EQ(readWeek, LimitState{QDate(2026, 3, 9)}) << garbage;
    }
}
