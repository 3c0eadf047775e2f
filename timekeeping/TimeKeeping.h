#pragma once

#include "timekeeping/Clocks.h"
#include "timekeeping/Figures.h"
#include "timekeeping/IniStore.h"
#include "timekeeping/RegionalFormat.h"
#include "timekeeping/UseMeter.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace horolan {

// The counting core shared by all windows: the data file, the start flags and
// the tallies, with the start-up reads and the accumulation tick over them.
class TimeKeeping {
public:
    // ops is the file layer of the data file's store; tests pass a failing one.
    TimeKeeping(const TickSource &ticks, const DayClock &days, RegionalFormat format, FileOps &ops = FileOps::system());

    // Opens the data file, records today as "stopdata" (and "startdata" when
    // missing), reads today's value and the period totals. Sets the flags; a
    // "startdata" that is no date in the format writes nothing.
    void openDataFile(const QString &path);
    // The data file at path must not be used (why, for the user, in
    // problem): it is failed as one that cannot be written, untouched.
    void refuseDataFile(const QString &path, const QString &problem);

    // What a tick found: a new day (also at the first tick of a run), after
    // which whatever shows the days is refreshed.
    struct Tick {
        bool dayChanged = false;
    };
    // The accumulation tick. Write errors propagate as WriteError; the
    // tallies then stay as far as the tick came.
    Tick tick();

    // Deletes the data file; the time since the last tick is dropped and the
    // two larger tallies restart from 0. The caller then runs a tick.
    void deleteAllData();

    // Starts the next interval now, crediting nothing.
    void restartInterval();
    // Before the last tick of a run or of a wake: the time since the last
    // input is booked as use unless it was already away.
    void closeBooks();

    Figures figures() const;
    double todayHours() const { return todayHours_; }
    // What the next tick would book if it came now, as far as known: the
    // time since the last tick, less a sleep that does not count and the
    // away time seen so far. Changes nothing.
    std::uint64_t unbookedMs() const;
    const RegionalFormat &format() const { return format_; }
    QDate today() const { return days_.today(); }

    // One of the three fatal start errors is set: the start ends, and
    // nothing more is written to the data file.
    bool startFailed() const { return dataFileFailed_ || todayReadFailed_ || dateFormatFailed_; }
    bool dataFileFailed() const { return dataFileFailed_; }
    // Why it failed, when more is known than the path.
    const QString &dataFileProblem() const { return dataFileProblem_; }
    bool todayReadFailed() const { return todayReadFailed_; }
    bool dateFormatFailed() const { return dateFormatFailed_; }
    // None until a data file is opened or refused, and after closeDataFile.
    IniStore *dataFile() { return dataFile_.get(); }
    const IniStore *dataFile() const { return dataFile_.get(); }
    // The end of the run: nothing more is read or written.
    void closeDataFile();

    // The day the tallies are of; unset until the first tick or the start's end.
    QDate currentDay() const { return currentDay_; }
    // A start that did not tick: today is the day the next tick counts on.
    void markTodayCurrent();
    // The tick source's time at the last tick.
    std::uint64_t lastTick() const { return lastTick_; }

    // Whether time the machine slept counts as use ("suspend_count"), asked
    // at every tick; none: it does not.
    void setSleepCounts(std::function<bool()> counts) { sleepCounts_ = std::move(counts); }
    bool sleepCounts() const;
    // Only the time in use counts ("count_presence"); none: all of it.
    void setUseMeter(UseMeter *meter) { useMeter_ = meter; }
    const UseMeter *useMeter() const { return useMeter_; }

private:
    // Since lastTick_, less the time asleep unless that counts; moves lastTick_.
    std::uint64_t elapsedMsSinceLastTick();
    // Of the span the tick books, the time counted from the given tick on.
    std::uint64_t countedSince(std::uint64_t from) const;
    std::vector<std::pair<QString, QString>> changeDay(const QDate &today, qint64 sinceStart, qint64 wallMoved,
                                                       std::uint64_t &elapsedMs);
    // Time held back from before midnight, booked after it, goes to the day before.
    std::optional<std::pair<QString, QString>> bookHeldBeforeMidnight(std::uint64_t &elapsedMs);

    std::unique_ptr<IniStore> dataFile_;
    bool dataFileFailed_ = false;
    QString dataFileProblem_;
    bool todayReadFailed_ = false;
    bool dateFormatFailed_ = false;
    double todayHours_ = 0;
    double monthHours_ = 0;
    double totalHours_ = 0;
    std::uint64_t lastTick_ = 0;
    std::uint64_t nowTick_ = 0;
    std::uint64_t lastSlept_ = 0; // the tick source's time asleep at lastTick_
    qint64 lastWall_ = 0;         // the wall clock at lastTick_ (wallClockMs)
    std::function<bool()> sleepCounts_;
    UseMeter *useMeter_ = nullptr;
    QDate currentDay_;

    const TickSource &ticks_;
    const DayClock &days_;
    RegionalFormat format_;
    FileOps &ops_;
    std::uint64_t spanFrom_ = 0, spanUntil_ = 0; // what the last tick booked
    std::uint64_t spanLessSleep_ = 0;            // its length, less a sleep that does not count
    struct HeldDay {
        QDate day;
        std::uint64_t midnight; // the day's start, by the tick source
        double tally;
    };
    std::optional<HeldDay> heldDay_;
};

// The stored form of a day's tally: cut, not rounded, to three decimals.
double storedHours(double tally);

// The wall clock as one number: days of 24 hours since the start of the
// Julian calendar and the time since the day's start, in milliseconds.
qint64 wallClockMs(const QDate &day, qint64 msSinceStartOfDay);

// A day and the milliseconds of an interval that lay in it.
struct DayShare {
    QDate day;
    std::uint64_t ms = 0;
    bool operator==(const DayShare &) const = default;
};

// An interval that ends msSinceStartOfDay into the day last, laid back from
// there over the starts of the days: last takes what lay after its start,
// each day between its length (dayLengthMs; none: 24 hours) at most, first
// whatever is left. Ascending; last is always there, the others only with a share.
std::vector<DayShare> splitOverDays(std::uint64_t ms, const QDate &first, const QDate &last, qint64 msSinceStartOfDay,
                                    const std::function<qint64(const QDate &)> &dayLengthMs = {});

} // namespace horolan
