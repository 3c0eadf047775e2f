#include "timekeeping/TimeKeeping.h"

#include "timekeeping/DurationText.h"
#include "timekeeping/PeriodTotals.h"

#include <cmath>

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
    LastTick = ticks_.nowMs();
    DataFileFailed = TodayReadFailed = DateFormatFailed = false;
    const QDate today = days_.today();
    const QString todayText = dateText(today, format_);

    try {
        DataFile = std::make_unique<IniStore>(path, ops_);
        DataFile->removeLeftoverTemporaries(); // this runs once the single-instance lock is held
        DataFile->writeString(Init, StopData, todayText);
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

void TimeKeeping::tick(const std::function<void()> &refresh)
{
    if (!DataFile)
        return;
    NowTick = ticks_.nowMs();
    const double elapsedHours = double(NowTick >= LastTick ? NowTick - LastTick : 0) / 3.6e6;
    LastTick = NowTick;

    const QDate today = days_.today();
    if (today != CurrentDay) {
        const QDate previous = CurrentDay;
        CurrentDay = today;
        TodayHours = DataFile->readNumber(Data, dateText(today, format_), 0, format_);
        // A new month starts its own sum; the total runs on.
        if (previous.isValid() && (previous.year() != today.year() || previous.month() != today.month()))
            MonthHours = TodayHours;
        try {
            DataFile->writeString(Init, StopData, dateText(today, format_));
        } catch (const WriteError &) {
            CurrentDay = previous; // so that the next tick takes the change of day, and its write, again
            throw;
        }
        if (refresh)
            refresh();
    }

    TodayHours += elapsedHours;
    TotalHours += elapsedHours;
    MonthHours += elapsedHours;
    DataFile->writeNumber(Data, dateText(CurrentDay, format_), storedHours(TodayHours), format_);
}

void TimeKeeping::deleteAllData()
{
    if (DataFile)
        DataFile->remove();
    LastTick = ticks_.nowMs();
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
