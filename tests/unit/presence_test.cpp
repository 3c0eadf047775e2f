/*
 * Plays scripted days of use, idle time, locks and suspends through TimeKeeping with a
 * PresenceMeter and checks the minutes that reach the data file. ProgramRun holds the simulated
 * clocks and keeps pointers to the fake watches it hands to the meter. Its play() moves clocks and
 * watches second by second, ticks once a minute and at last reads the booked hours back from the
 * file. Each script of the table runs twice, with the idle time told and untold, and both runs
 * must book the same.
 */
#include "TestSupport.h"
#include "presence/PresenceMeter.h"
#include "timekeeping/TimeKeeping.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

using namespace horolan;
using namespace horolan::test;
using namespace horolan::presence;

namespace {

constexpr std::uint64_t Minute = 60000;

// A desktop's idle report: idleReached once no input came for the
// threshold, inputAgain at the next input. Some desktops also tell the idle
// time at once (X11), others do not (ext-idle-notify).
struct FakeIdle : IdleWatch {
    // When false, idleMs() answers nullopt, so that only the two signals tell of an idle stretch.
    bool tells = true;
    std::uint64_t idle = 0;
    std::uint64_t threshold = 0;
    // Keeps idleReached to one emission per stretch; the next input clears it.
    bool reached = false;
    std::optional<std::uint64_t> idleMs() const override { return tells ? std::optional(idle) : std::nullopt; }
    void setThresholdMs(std::uint64_t ms) override { threshold = ms; }
    void noInputFor(std::uint64_t ms)
    {
        // The second is added before the comparison, so with a threshold of 300000 ms the 300th
        // second without input already emits idleReached(300000). A stretch of exactly the
        // threshold is therefore a reached one.
        idle += ms;
        if (!reached && idle >= threshold) {
            reached = true;
            emit idleReached(idle);
        }
    }
    void input()
    {
        // Zeroed before the signal, so that a receiver asking idleMs() from its slot reads 0 and
        // not the stretch just ended.
        idle = 0;
        if (reached) {
            reached = false;
            emit inputAgain();
        }
    }
};

struct FakeState : StateWatch {
    void report(bool on) { emit reported(on); }
};

// A run of the program, second by second, with a minute's tick and a
// threshold of 5 minutes. A script is a list of "what minutes": use (input
// all along), idle (no input), lock (locked, no input), film (no input, an
// idle inhibitor held), sleep (an announced suspend), quiet-sleep (one that
// was not announced), exit (the final tick). Hours booked per day, in minutes.
class ProgramRun : protected DataFileSetting {
public:
    explicit ProgramRun(bool tells, bool counting = true) : counting_(counting)
    {
        auto idle = std::make_unique<FakeIdle>();
        auto lock = std::make_unique<FakeState>();
        auto inhibitor = std::make_unique<FakeState>();
        // The raw pointers are taken before the watches are moved away below. They own nothing and
        // serve play() and second() to drive the fakes later.
        idle_ = idle.get();
        lock_ = lock.get();
        inhibitor_ = inhibitor.get();
        idle_->tells = tells;
        PresenceMeter::Watches watches;
        watches.idle = std::move(idle);
        watches.locks.push_back(std::move(lock));
        watches.inhibitor = std::move(inhibitor);
        meter_ = std::make_unique<PresenceMeter>(ticks, std::move(watches), 5 * Minute);
    }

    // Gives the minutes booked for every day from the first to the one the clock ends on; a day
    // without a stored value gives 0. A script should end in exit, because the time since the last
    // minute's tick is booked only by the tick made there.
    std::map<QDate, double> play(const QString &script, QTime startAt)
    {
        // The start time and the first day are fixed before anything ticks: the wall clock moves
        // on during the run, and the result has to begin at the day the run began.
        days.sinceMidnight = startAt.msecsSinceStartOfDay();
        const QDate first = days.day;
        if (counting_)
            tk.setUseMeter(meter_.get());
        tk.openDataFile(path);
        tick(); // the start sequence's
        tk.markTodayCurrent();
        for (const QString &step : script.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = step.trimmed().split(u' ');
            const QString what = parts[0];
            const double minutes = parts.size() > 1 ? parts[1].toDouble() : 0;
            if (what == "exit") {
                tk.closeBooks();
                tick();
                break;
            }
            // Around a quiet-sleep the program gets no call at all: both clocks jump between two
            // ordinary ticks, and the next tick has to leave the gap out by itself.
            if (what == "sleep" || what == "quiet-sleep") {
                if (what == "sleep") { // the suspend's delay lock: the tick is booked first
                    tk.closeBooks();
                    tick();
                }
                ticks.sleepMinutes(minutes);
                advanceWallClock(std::int64_t(minutes * Minute));
                if (what == "sleep") {
                    // After an announced suspend the interval starts anew, and the simulated
                    // minute with it, so the next tick comes a full minute after waking. After a
                    // quiet-sleep sinceTick_ keeps its value.
                    tk.restartInterval();
                    sinceTick_ = 0;
                }
                continue;
            }
            if (what == "lock")
                lock_->report(true);
            if (what == "film")
                inhibitor_->report(true);
            // Whole seconds are played, so "idle 0.5" makes 30 steps. Lock and film pass false
            // here, which lets the idle time grow while their state is held.
            for (int s = 0; s < int(minutes * 60); ++s)
                second(what == "use");
            if (what == "lock")
                lock_->report(false);
            if (what == "film")
                inhibitor_->report(false);
        }
        std::map<QDate, double> booked;
        // The file holds hours, the scripts speak of minutes, hence the factor 60.
        for (QDate day = first; day <= days.day; day = day.addDays(1))
            booked[day] = IniStore(path).readNumber("data", dateText(day, format), 0, format) * 60;
        return booked;
    }

private:
    void second(bool input)
    {
        // Both clocks move first, then the input is told, and the tick comes last, so that a tick
        // sees the state of the second it closes.
        ticks.ms += 1000;
        advanceWallClock(1000);
        input ? idle_->input() : idle_->noInputFor(1000);
        if ((sinceTick_ += 1000) == Minute) {
            sinceTick_ = 0;
            tick();
        }
    }
    void advanceWallClock(std::int64_t ms)
    {
        days.sinceMidnight += ms;
        // A loop, since one step may be a long sleep. From 23:50, ten more minutes make 86400000
        // ms, which becomes 0 on the next day.
        while (days.sinceMidnight >= 24 * 3600 * 1000LL) {
            days.sinceMidnight -= 24 * 3600 * 1000LL;
            days.day = days.day.addDays(1);
        }
    }
    void tick() { tk.tick(); }

    // False leaves the meter unset in tk, as with the option switched off.
    bool counting_;
    TimeKeeping tk{ticks, days, format};
    std::unique_ptr<PresenceMeter> meter_;
    FakeIdle *idle_ = nullptr;
    FakeState *lock_ = nullptr;
    FakeState *inhibitor_ = nullptr;
    std::uint64_t sinceTick_ = 0;
};

// A nextDay of -1 is not checked. A value from 0 up also demands that the run touched exactly two
// days.
struct Case {
    const char *what;
    const char *script;
    double minutes;      // booked to the first day
    double nextDay = -1; // booked to the day after, when the run crosses midnight
    QTime start = QTime(12, 0);
};

// With the threshold of 5 minutes, idle 2 and lock 2 and idle 0.5 stay below it, so only the lock
// goes: 10 + 2 + 0.5 + 5 = 17.5. Idle 2 and lock 4 make 6 minutes, so all of it goes and 15
// remain. From 23:50, use 8 and idle 4 end at 00:02, which gives 10 minutes to the first day and 2
// + 5 to the next.
const Case cases[] = {
    {"a stretch shorter than the threshold counts fully", "use 10, idle 3, use 2, exit", 15},
    {"a longer stretch is left out whole, over ticks", "use 10, idle 12, use 3, exit", 13},
    {"a stretch of exactly the threshold is left out", "use 2, idle 5, use 1, exit", 3},
    {"an away stretch going on at exit is not booked", "use 10, idle 8, exit", 10},
    {"a short stretch at exit counts", "use 10, idle 3, exit", 13},
    {"a lock shorter than the threshold is away", "use 10, lock 2, use 5, exit", 15},
    {"a lock inside a short stretch: the lock goes", "use 10, idle 2, lock 2, idle 0.5, use 5, exit", 17.5},
    {"a lock that makes the stretch long: it all goes", "use 10, idle 2, lock 4, use 5, exit", 15},
    {"an idle inhibitor makes the time without input use", "use 10, film 30, use 5, exit", 45},
    {"the lock is away while an inhibitor is held", "use 5, film 10, lock 3, use 2, exit", 17},
    {"after the inhibitor, a long stretch goes", "use 5, film 10, idle 8, use 2, exit", 17},
    {"the midnight split takes the time in use only", "use 5, idle 12, use 5, exit", 5, 5, QTime(23, 50)},
    {"a short stretch over midnight counts on both days", "use 8, idle 4, use 5, exit", 10, 7, QTime(23, 50)},
    {"an away stretch before a suspend is not booked", "use 10, idle 8, sleep 60, use 5, exit", 15},
    {"a short stretch before a suspend counts", "use 10, idle 3, sleep 60, use 5, exit", 18},
    {"an unannounced suspend inside an away stretch", "use 10, idle 8, quiet-sleep 60, use 5, exit", 15},
    {"an unannounced suspend alone", "use 10, quiet-sleep 60, use 5, exit", 15},
};

} // namespace

// A thousandth of an hour is 0.06 minutes, so the tolerance of 0.07 covers the cut of the stored
// value and little more.
TEST(Presence, OnlyTheTimeInUseIsBookedWhetherOrNotTheDesktopTellsTheIdleTime)
{
    for (const Case &c : cases) {
        for (const bool tells : {true, false}) {
            ProgramRun run(tells);
            const auto booked = run.play(QString::fromLatin1(c.script), c.start);
            const auto first = booked.begin();
            // The stored value is cut to three decimals of an hour.
            EXPECT_NEAR(first->second, c.minutes, 0.07) << c.what << (tells ? "" : ", idle time untold");
            if (c.nextDay >= 0) {
                ASSERT_EQ(booked.size(), 2u) << c.what;
                EXPECT_NEAR(std::next(first)->second, c.nextDay, 0.07) << c.what << (tells ? "" : ", idle time untold");
            }
        }
    }
}

TEST(Presence, WithTheOptionOffEverythingCounts)
{
    // Without the meter neither the long idle stretch nor the lock is taken out: 10 + 12 + 2 + 3 =
    // 27.
    ProgramRun run(true, false);
    const auto booked = run.play("use 10, idle 12, lock 2, use 3, exit", QTime(12, 0));
    EXPECT_NEAR(booked.begin()->second, 27, 0.07);
}
