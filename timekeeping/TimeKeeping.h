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
    TimeKeeping(const TickSource &ticks, const DayClock &days, RegionalFormat format,
                FileOps &ops = FileOps::system());

    // Opens the data file, records today as "stopdata" (and "startdata" when
    // missing), reads today's value and the period totals. Sets the flags; a
    // "startdata" that is no date in the format writes nothing.
    void openDataFile(const QString &path);
    // The data file at path must not be used (why, for the user, in
    // problem): it is failed as one that cannot be written, untouched.
    void refuseDataFile(const QString &path, const QString &problem);

    // The accumulation tick. At a change of day (also the first tick of a run)
    // it calls refresh, which is expected to run a nested tick. Write errors
    // propagate as WriteError; the tallies then stay as far as the tick came.
    void tick(const std::function<void()> &refresh);

    // Deletes the data file; the time since the last tick is dropped and the
    // two larger tallies restart from 0. The caller then runs a tick.
    void deleteAllData();

    // Starts the next interval now, crediting nothing.
    void restartInterval();
    // Before the last tick of a run or of a wake: the time since the last
    // input is booked as use unless it was already away.
    void closeBooks();

    Figures figures() const;
    // What the next tick would book if it came now, as far as known: the
    // time since the last tick, less a sleep that does not count and the
    // away time seen so far. Changes nothing.
    std::uint64_t unbookedMs() const;
    const RegionalFormat &format() const { return format_; }
    QDate today() const { return days_.today(); }

    // One of the three fatal start errors is set: the start ends, and
    // nothing more is written to the data file.
    bool startFailed() const { return DataFileFailed || TodayReadFailed || DateFormatFailed; }

    std::unique_ptr<IniStore> DataFile;
    bool DataFileFailed = false;
    QString DataFileProblem; // why it failed, when more is known than the path
    bool TodayReadFailed = false;
    bool DateFormatFailed = false;
    QString NoDateText;
    QDate NoDate = noDate();

    double TodayHours = 0;
    double MonthHours = 0;
    double TotalHours = 0;
    std::uint64_t LastTick = 0;
    std::uint64_t NowTick = 0;
    std::uint64_t LastSlept = 0; // the tick source's time asleep at LastTick
    qint64 LastWall = 0;         // the wall clock at LastTick (wallClockMs)
    // Time the machine slept counts as use ("suspend_count").
    bool CountSleep = false;
    // Only the time in use counts ("count_presence"); none: all of it.
    UseMeter *useMeter = nullptr;
    QDate CurrentDay; // unset until the start sequence ends

private:
    // Since LastTick, less the time asleep unless that counts; moves LastTick.
    std::uint64_t elapsedMsSinceLastTick();
    // Of the span the tick books, the time counted from the given tick on.
    std::uint64_t countedSince(std::uint64_t from) const;
    // Time held back from before midnight, booked after it, goes to the day before.
    std::optional<std::pair<QString, QString>> bookHeldBeforeMidnight(std::uint64_t &elapsedMs);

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
