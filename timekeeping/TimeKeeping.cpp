#include "timekeeping/TimeKeeping.h"

#include "timekeeping/DurationText.h"
#include "timekeeping/PeriodTotals.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace horolan {

namespace {
const QString Init = QStringLiteral("init");
const QString Data = QStringLiteral("data");
const QString StartData = QStringLiteral("startdata");
const QString StopData = QStringLiteral("stopdata");
} // namespace

QString Figures::trayHint() const
{
    return QStringLiteral("         Horolan\nToday= ") + today + QStringLiteral("\nTotal  = ") + total;
}

double storedHours(double tally)
{
    // A tally this large has no fraction left to cut, and scaling it would overflow to INF.
    const double scaled = tally * 1000.0;
    return std::isfinite(scaled) ? std::trunc(scaled) / 1000.0 : tally;
}

TimeKeeping::TimeKeeping(const TickSource &ticks, const DayClock &days, RegionalFormat format, FileOps &ops)
    : NoDateText(dateText(noDate(), format)), ticks_(ticks), days_(days), format_(std::move(format)), ops_(ops)
{
}

void TimeKeeping::openDataFile(const QString &path)
{
    restartInterval();
    DataFileFailed = TodayReadFailed = DateFormatFailed = false;
    const QDate today = days_.today();
    const QString todayText = dateText(today, format_);

    try {
        DataFile = std::make_unique<IniStore>(path, ops_);
        DataFile->removeLeftoverTemporaries(); // this runs once the single-instance lock is held
        // Always written: a data file that cannot be written is found here.
        DataFile->writeString(Init, StopData, todayText, IniStore::Unchanged::Always);
        if (!DataFile->valueExists(Init, StartData))
            DataFile->writeString(Init, StartData, todayText);
    } catch (const WriteError &) {
        DataFileFailed = true;
        return;
    }
    // The store's reads cannot fail; a value that is not a number reads as 0.
    TodayHours = DataFile->readNumber(Data, todayText, 0, format_);
    NoDateText = dateText(noDate(), format_);
    NoDate = noDate();
    if (const auto totals = LoadTotals(*DataFile, format_, today.year())) {
        MonthHours = totals->monthHours;
        TotalHours = totals->totalHours;
    } else {
        DateFormatFailed = true;
    }
}

std::uint64_t TimeKeeping::elapsedMsSinceLastTick()
{
    NowTick = ticks_.nowMs();
    const std::uint64_t slept = ticks_.sleptMs();
    std::uint64_t elapsed = NowTick >= LastTick ? NowTick - LastTick : 0;
    // A suspend whose announcement never came must not count as use.
    if (!CountSleep)
        elapsed -= std::min(slept >= LastSlept ? slept - LastSlept : 0, elapsed);
    LastTick = NowTick;
    LastSlept = slept;
    return elapsed;
}

void TimeKeeping::tick(const std::function<void()> &refresh)
{
    if (!DataFile)
        return;
    std::uint64_t elapsedMs = elapsedMsSinceLastTick();

    const QDate today = days_.today();
    // At the change to the next day, the part of the interval before
    // midnight still belongs to the day it was spent on.
    std::optional<std::pair<QDate, double>> previousDay;
    if (today != CurrentDay) {
        const QDate previous = CurrentDay;
        const double previousTally = TodayHours;
        CurrentDay = today;
        const QString todayText = dateText(today, format_);
        try {
            DataFile->writeString(Init, StopData, todayText);
        } catch (const WriteError &) {
            CurrentDay = previous; // so that the next tick takes the change of day, and its write, again
            throw;
        }
        TodayHours = DataFile->readNumber(Data, todayText, 0, format_);
        const bool newMonth = previous.isValid() && (previous.year() != today.year() || previous.month() != today.month());
        // A new month starts its own sum; the total runs on.
        if (newMonth)
            MonthHours = TodayHours;
        if (previous.isValid() && previous.addDays(1) == today) {
            const auto sinceMidnight = std::uint64_t(std::max<qint64>(0, days_.msSinceMidnight()));
            if (elapsedMs > sinceMidnight) {
                const double beforeMidnight = double(elapsedMs - sinceMidnight) / 3.6e6;
                elapsedMs = sinceMidnight;
                TotalHours += beforeMidnight;
                if (!newMonth)
                    MonthHours += beforeMidnight;
                previousDay.emplace(previous, previousTally + beforeMidnight);
            }
        }
        if (refresh)
            refresh();
    }

    const double elapsedHours = double(elapsedMs) / 3.6e6;
    TodayHours += elapsedHours;
    TotalHours += elapsedHours;
    MonthHours += elapsedHours;
    const QString todayKey = dateText(CurrentDay, format_);
    if (previousDay) {
        // Both days in one crash-safe rewrite.
        DataFile->writeStrings(Data, {{dateText(previousDay->first, format_),
                                       hoursText(storedHours(previousDay->second), format_)},
                                      {todayKey, hoursText(storedHours(TodayHours), format_)}});
    } else {
        DataFile->writeNumber(Data, todayKey, storedHours(TodayHours), format_);
    }
}

void TimeKeeping::restartInterval()
{
    LastTick = ticks_.nowMs();
    LastSlept = ticks_.sleptMs();
}

void TimeKeeping::deleteAllData()
{
    if (DataFile)
        DataFile->remove();
    restartInterval();
    TotalHours = 0;
    MonthHours = 0;
}

Figures TimeKeeping::figures() const
{
    const std::uint64_t sinceStart = NowTick / 1000;
    return Figures{DurationText(std::int32_t(std::min<std::uint64_t>(sinceStart, INT32_MAX))),
                   durationTextOfHours(TodayHours), durationTextOfHours(MonthHours),
                   durationTextOfHours(TotalHours)};
}

} // namespace horolan
