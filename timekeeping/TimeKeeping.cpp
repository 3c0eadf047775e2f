#include "timekeeping/TimeKeeping.h"

#include "timekeeping/DurationText.h"
#include "timekeeping/PeriodTotals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace horolan {

namespace {
const QString Init = QStringLiteral("init");
const QString Data = QStringLiteral("data");
const QString StartData = QStringLiteral("startdata");
const QString StopData = QStringLiteral("stopdata");
constexpr qint64 MsPerDay = 24 * 3600 * 1000;

// How far the wall clock may stray from the tick source over an interval and
// still count as having moved with it: the hour of a change to or from summer
// time, and slewing or a correction after a resume.
qint64 wallClockTolerance(std::uint64_t intervalMs)
{
    return 3600 * 1000 + qint64(intervalMs / 100);
}
} // namespace

double storedHours(double tally)
{
    // A tally this large has no fraction left to cut, and scaling it would overflow to INF.
    const double scaled = tally * 1000.0;
    return std::isfinite(scaled) ? std::trunc(scaled) / 1000.0 : tally;
}

qint64 wallClockMs(const QDate &day, qint64 msSinceStartOfDay)
{
    return day.toJulianDay() * MsPerDay + msSinceStartOfDay;
}

std::vector<DayShare> splitOverDays(std::uint64_t ms, const QDate &first, const QDate &last, qint64 msSinceStartOfDay,
                                    const std::function<qint64(const QDate &)> &dayLengthMs)
{
    std::vector<DayShare> shares;
    const std::uint64_t lastShare = std::min<std::uint64_t>(ms, std::uint64_t(std::max<qint64>(0, msSinceStartOfDay)));
    shares.push_back({last, lastShare});
    std::uint64_t left = ms - lastShare;
    // Each step takes a whole day, as long as it was, so the walk ends within the interval's own length.
    for (QDate day = last.addDays(-1); left > 0 && day > first; day = day.addDays(-1)) {
        const qint64 length = dayLengthMs ? dayLengthMs(day) : MsPerDay;
        const std::uint64_t share = std::min<std::uint64_t>(left, std::uint64_t(std::max<qint64>(0, length)));
        if (share > 0)
            shares.push_back({day, share}); // a day the calendar skipped has none
        left -= share;
    }
    if (left > 0 && first < last)
        shares.push_back({first, left});
    else
        shares.front().ms += left;
    std::reverse(shares.begin(), shares.end());
    return shares;
}

TimeKeeping::TimeKeeping(const TickSource &ticks, const DayClock &days, RegionalFormat format, FileOps &ops)
    : ticks_(ticks), days_(days), format_(std::move(format)), ops_(ops)
{}

void TimeKeeping::openDataFile(const QString &path)
{
    restartInterval();
    dataFileFailed_ = todayReadFailed_ = dateFormatFailed_ = false;
    dataFileProblem_.clear();
    const QDate today = days_.today();
    const QString todayText = dateText(today, format_);

    try {
        dataFile_ = std::make_unique<IniStore>(path, ops_);
        dataFile_->removeLeftoverTemporaries(); // this runs once the single-instance lock is held
        // A first day written in another date format ends the start; found
        // before any write, so that such a start leaves the file as it was.
        // "stopdata" becomes today's and a missing "startdata" too.
        if (!parseDate(dataFile_->readString(Init, StartData, todayText), format_, today.year())) {
            dateFormatFailed_ = true;
        } else {
            // Always written: a data file that cannot be written is found here.
            dataFile_->writeString(Init, StopData, todayText, IniStore::Unchanged::Always);
            if (!dataFile_->valueExists(Init, StartData))
                dataFile_->writeString(Init, StartData, todayText);
        }
    } catch (const WriteError &) {
        dataFileFailed_ = true;
        return;
    }
    // The store's reads cannot fail; a value that is not a number reads as 0.
    todayHours_ = dataFile_->readNumber(Data, todayText, 0, format_);
    if (dateFormatFailed_)
        return;
    if (const auto totals = loadTotals(*dataFile_, format_, today.year())) {
        monthHours_ = totals->monthHours;
        totalHours_ = totals->totalHours;
    } else {
        dateFormatFailed_ = true;
    }
}

void TimeKeeping::refuseDataFile(const QString &path, const QString &problem)
{
    dataFile_ = std::make_unique<IniStore>(path, ops_); // names it; a store touches no file until it is used
    dataFileFailed_ = true;
    todayReadFailed_ = dateFormatFailed_ = false;
    dataFileProblem_ = problem;
}

std::uint64_t TimeKeeping::elapsedMsSinceLastTick()
{
    nowTick_ = ticks_.nowMs();
    const std::uint64_t slept = ticks_.sleptMs();
    // What may still turn out to be away waits for a later tick.
    const std::uint64_t until = useMeter_ ? std::clamp(useMeter_->bookableUntil(nowTick_),
                                                       std::min(lastTick_, nowTick_), nowTick_)
                                          : nowTick_;
    std::uint64_t elapsed = until >= lastTick_ ? until - lastTick_ : 0;
    std::uint64_t leftOut = 0;
    // A suspend whose announcement never came must not count as use.
    if (!sleepCounts())
        leftOut = slept >= lastSlept_ ? slept - lastSlept_ : 0;
    spanLessSleep_ = elapsed - std::min(leftOut, elapsed);
    // Such a suspend mostly falls inside an away stretch: the larger of the two goes.
    if (useMeter_)
        leftOut = std::max(leftOut, useMeter_->awayMs(lastTick_, until));
    elapsed -= std::min(leftOut, elapsed);
    spanFrom_ = lastTick_;
    spanUntil_ = until;
    lastTick_ = until;
    lastSlept_ = slept;
    return elapsed;
}

std::uint64_t TimeKeeping::countedSince(std::uint64_t from) const
{
    from = std::max(from, spanFrom_);
    if (from >= spanUntil_)
        return 0;
    const std::uint64_t span = spanUntil_ - from;
    return span - std::min(span, useMeter_ ? useMeter_->awayMs(from, spanUntil_) : 0);
}

std::optional<std::pair<QString, QString>> TimeKeeping::bookHeldBeforeMidnight(std::uint64_t &elapsedMs)
{
    if (spanFrom_ >= heldDay_->midnight) {
        heldDay_.reset();
        return std::nullopt;
    }
    const std::uint64_t before = elapsedMs - std::min(elapsedMs, countedSince(heldDay_->midnight));
    if (before == 0)
        return std::nullopt;
    elapsedMs -= before;
    const QDate day = heldDay_->day;
    const double hours = double(before) / 3.6e6;
    totalHours_ += hours;
    if (day.year() == currentDay_.year() && day.month() == currentDay_.month())
        monthHours_ += hours;
    heldDay_->tally += hours;
    return std::pair(dateText(day, format_), hoursText(storedHours(heldDay_->tally), format_));
}

TimeKeeping::Tick TimeKeeping::tick()
{
    if (!dataFile_)
        return {};
    const QDate today = days_.today();
    const qint64 sinceStart = days_.msSinceStartOfDay();
    const qint64 wallNow = wallClockMs(today, sinceStart);
    const qint64 wallMoved = wallNow - lastWall_;
    lastWall_ = wallNow;
    std::uint64_t elapsedMs = elapsedMsSinceLastTick();

    std::vector<std::pair<QString, QString>> earlierDays;
    const bool dayChanged = today != currentDay_;
    if (dayChanged) {
        earlierDays = changeDay(today, sinceStart, wallMoved, elapsedMs);
    } else if (heldDay_) {
        if (auto held = bookHeldBeforeMidnight(elapsedMs))
            earlierDays.push_back(std::move(*held));
    }

    const double elapsedHours = double(elapsedMs) / 3.6e6;
    todayHours_ += elapsedHours;
    totalHours_ += elapsedHours;
    monthHours_ += elapsedHours;
    const QString todayKey = dateText(currentDay_, format_);
    if (!earlierDays.empty()) {
        // Every day in one crash-safe rewrite.
        earlierDays.emplace_back(todayKey, hoursText(storedHours(todayHours_), format_));
        dataFile_->writeStrings(Data, earlierDays);
    } else {
        dataFile_->writeNumber(Data, todayKey, storedHours(todayHours_), format_);
    }
    return {dayChanged};
}

// The parts of the interval before today's midnight still belong to the
// days they were spent on: their new totals, and elapsedMs keeps today's part.
std::vector<std::pair<QString, QString>> TimeKeeping::changeDay(const QDate &today, qint64 sinceStart, qint64 wallMoved,
                                                                std::uint64_t &elapsedMs)
{
    std::vector<std::pair<QString, QString>> earlierDays;
    const QDate previous = currentDay_;
    const double previousTally = todayHours_;
    currentDay_ = today;
    const QString todayText = dateText(today, format_);
    try {
        dataFile_->writeString(Init, StopData, todayText);
    } catch (const WriteError &) {
        currentDay_ = previous; // so that the next tick takes the change of day, and its write, again
        throw;
    }
    todayHours_ = dataFile_->readNumber(Data, todayText, 0, format_);
    const bool newMonth = previous.isValid() && (previous.year() != today.year() || previous.month() != today.month());
    // A new month starts its own sum; the total runs on.
    if (newMonth)
        monthHours_ = todayHours_;
    // Over more than one midnight the days between are known only when
    // the wall clock moved with the interval: not when it was set, nor
    // across a sleep that does not count.
    const bool wallMovedWithInterval = std::abs(wallMoved - qint64(spanLessSleep_))
                                       <= wallClockTolerance(spanLessSleep_);
    if (!previous.isValid() || previous >= today || (previous.addDays(1) != today && !wallMovedWithInterval))
        return earlierDays;
    // The split applies to the time in use only, also to what is still
    // held back from before midnight.
    const std::uint64_t midnight = nowTick_ - std::min(std::uint64_t(std::max<qint64>(0, sinceStart)), nowTick_);
    const QDate yesterday = today.addDays(-1);
    if (useMeter_)
        heldDay_ = HeldDay{yesterday, midnight,
                           yesterday == previous
                               ? previousTally
                               : dataFile_->readNumber(Data, dateText(yesterday, format_), 0, format_)};
    const std::vector<DayShare> shares = splitOverDays(elapsedMs, previous, today,
                                                       useMeter_ ? qint64(countedSince(midnight)) : sinceStart,
                                                       [this](const QDate &day) { return days_.dayLengthMs(day); });
    elapsedMs = shares.back().ms;
    for (auto share = shares.begin(); share + 1 != shares.end(); ++share) {
        const double hours = double(share->ms) / 3.6e6;
        const QString key = dateText(share->day, format_);
        const double stored = share->day == previous ? previousTally : dataFile_->readNumber(Data, key, 0, format_);
        totalHours_ += hours;
        if (share->day.year() == today.year() && share->day.month() == today.month())
            monthHours_ += hours;
        if (heldDay_ && share->day == yesterday)
            heldDay_->tally = stored + hours;
        earlierDays.emplace_back(key, hoursText(storedHours(stored + hours), format_));
    }
    return earlierDays;
}

bool TimeKeeping::sleepCounts() const
{
    return sleepCounts_ && sleepCounts_();
}

void TimeKeeping::markTodayCurrent()
{
    currentDay_ = days_.today();
}

void TimeKeeping::closeDataFile()
{
    dataFile_.reset();
}

void TimeKeeping::restartInterval()
{
    lastTick_ = ticks_.nowMs();
    lastSlept_ = ticks_.sleptMs();
    lastWall_ = wallClockMs(days_.today(), days_.msSinceStartOfDay());
}

void TimeKeeping::closeBooks()
{
    if (useMeter_)
        useMeter_->closeBooks(ticks_.nowMs());
}

void TimeKeeping::deleteAllData()
{
    if (dataFile_)
        dataFile_->remove();
    restartInterval();
    totalHours_ = 0;
    monthHours_ = 0;
}

std::uint64_t TimeKeeping::unbookedMs() const
{
    const std::uint64_t now = ticks_.nowMs();
    const std::uint64_t elapsed = now > lastTick_ ? now - lastTick_ : 0;
    std::uint64_t leftOut = 0;
    if (!sleepCounts()) {
        const std::uint64_t slept = ticks_.sleptMs();
        leftOut = slept >= lastSlept_ ? slept - lastSlept_ : 0;
    }
    if (useMeter_)
        leftOut = std::max(leftOut, useMeter_->awayMs(lastTick_, now));
    return elapsed - std::min(leftOut, elapsed);
}

Figures TimeKeeping::figures() const
{
    const std::uint64_t sinceStart = nowTick_ / 1000;
    return Figures{durationText(std::int32_t(std::min<std::uint64_t>(sinceStart, INT32_MAX))),
                   durationTextOfHours(todayHours_),
                   durationTextOfHours(monthHours_),
                   durationTextOfHours(totalHours_),
                   todayHours_,
                   monthHours_,
                   totalHours_,
                   QString()};
}

} // namespace horolan
