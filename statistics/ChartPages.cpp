/*
 * Turns a day-by-day history of hours into one chart page at a time, as bins of days, weeks or
 * months, with the selection and the means to turn pages. A new history, scale or period goes
 * through build(), which starts a fresh page and ends by finding the bin for selectedDay_. That
 * day, rather than the bin index, is what carries over between scales. Moving the selection within
 * a page leaves the bins as they are. The free functions at the end give an item's text and the
 * spacing of the axis.
 */
#include "statistics/ChartPages.h"

#include <algorithm>
#include <cmath>

namespace horolan {

namespace {

constexpr int WeeksShown = 52;

// The same day of the month in another month, or its last day.
qint64 sameDayIn(qint64 monthIndex, int dayOfMonth)
{
    // From 31 March to February, first + 30 falls in March, so the minimum gives the last day of
    // February.
    const qint64 first = firstDayOfMonth(monthIndex);
    return std::min(first + dayOfMonth - 1, firstDayOfMonth(monthIndex + 1) - 1);
}

} // namespace

// history_ is never null, because build() dereferences it unchecked; setHistory() replaces a null
// pointer with an empty history for the same reason.
ChartBrowser::ChartBrowser() : history_(std::make_shared<const DayHistory>()) {}

void ChartBrowser::setHistory(std::shared_ptr<const DayHistory> history, QDate today)
{
    history_ = history ? std::move(history) : std::make_shared<const DayHistory>();
    if (history_->empty())
        return build();
    const qint64 day = today.isValid() ? today.toJulianDay() : history_->last;
    // The old selection survives a reload only if its day is still in range and a bin was
    // selected, which is not so after an empty history.
    const bool kept = selectedDay_ >= history_->first && selectedDay_ <= history_->last && selected_ >= 0;
    // Kept unclamped beside today_: the weekly average needs the real date to tell which weeks are
    // over, while pages need a day inside the history.
    calendarToday_ = day;
    today_ = std::clamp(day, history_->first, history_->last);
    if (!kept)
        selectedDay_ = today_;
    build();
}

void ChartBrowser::reopen()
{
    selectedDay_ = today_;
    build();
}

void ChartBrowser::setScale(ChartScale scale)
{
    if (scale == scale_)
        return;
    scale_ = scale;
    build();
}

bool ChartBrowser::turn(int direction)
{
    if (history_->empty() || direction == 0)
        return false;
    direction = direction < 0 ? -1 : 1;
    const QDate date = QDate::fromJulianDay(selectedDay_);
    qint64 target = 0;
    switch (scale_) {
    case ChartScale::Days: target = sameDayIn(monthIndexOf(selectedDay_) + direction, date.day()); break;
    case ChartScale::Year:
        // Months count from year * 12, January being 0, so 29 February lands on 28 February of a
        // common year.
        target = sameDayIn(qint64(date.year() + direction) * 12 + date.month() - 1, date.day());
        break;
    case ChartScale::Months: {
        if ((direction < 0 && !page_.hasPrevious) || (direction > 0 && !page_.hasNext))
            return false;
        // The guard above ensures twelve months exist that way, so select() does not clamp the
        // step.
        select(selected_ + 12 * direction);
        return true;
    }
    case ChartScale::Weeks: return false;
    }
    if ((direction < 0 && !page_.hasPrevious) || (direction > 0 && !page_.hasNext))
        return false;
    // The neighbouring period may be only partly covered by the history, so the target is pulled
    // back to its first or last day.
    selectedDay_ = std::clamp(target, history_->first, history_->last);
    build();
    return true;
}

void ChartBrowser::moveSelection(int by)
{
    if (selected_ >= 0)
        select(selected_ + by);
}

void ChartBrowser::select(int index)
{
    if (page_.bins.empty())
        return;
    selected_ = std::clamp(index, 0, int(page_.bins.size()) - 1);
    // Picking a week or month moves the day to the bin's first, so a later change to the days
    // scale opens there.
    selectedDay_ = page_.bins[std::size_t(selected_)].first;
    markYearSteps();
}

// The months scale turns by a year from the selected month.
void ChartBrowser::markYearSteps()
{
    if (scale_ != ChartScale::Months)
        return;
    // These depend on the index, so each selection change must refresh them: with 20 months and
    // index 14, a year back exists but a year on (26) does not.
    page_.hasPrevious = selected_ >= 12;
    page_.hasNext = selected_ + 12 < int(page_.bins.size());
}

void ChartBrowser::selectDay(qint64 day)
{
    const auto &bins = page_.bins;
    if (bins.empty()) {
        selected_ = -1;
        return;
    }
    // Finds the first bin ending on or after the day, which needs bins in date order. A day past
    // the last bin takes the last one; selectedDay_ stays untouched, so the exact day returns on a
    // finer scale.
    const auto found = std::lower_bound(bins.begin(), bins.end(), day,
                                        [](const Bin &b, qint64 d) { return b.last < d; });
    selected_ = found == bins.end() ? int(bins.size()) - 1 : int(found - bins.begin());
    markYearSteps();
}

void ChartBrowser::build()
{
    page_ = ChartPage{};
    page_.scale = scale_;
    const DayHistory &h = *history_;
    if (h.empty()) {
        selected_ = -1;
        return;
    }
    switch (scale_) {
    case ChartScale::Days: {
        const qint64 month = monthIndexOf(selectedDay_);
        page_.periodFirst = firstDayOfMonth(month);
        page_.periodLast = firstDayOfMonth(month + 1) - 1;
        page_.bins = binsOf(h, BinSize::Day, page_.periodFirst, page_.periodLast);
        break;
    }
    case ChartScale::Weeks: {
        const qint64 monday = weekStartOf(today_);
        // 51 weeks before the current Monday, which with the current week makes 52.
        page_.periodFirst = monday - 7 * (WeeksShown - 1);
        page_.periodLast = monday + 6;
        page_.bins = binsOf(h, BinSize::Week, page_.periodFirst, page_.periodLast);
        double sum = 0;
        for (const Bin &bin : page_.bins) {
            // Weeks of fewer than seven days, and those not over before today, would pull the
            // average down.
            if (bin.last - bin.first < 6 || bin.last >= calendarToday_)
                continue;
            sum += bin.hours;
            ++page_.fullWeeks;
        }
        page_.average = page_.fullWeeks > 0 ? sum / page_.fullWeeks : 0.0;
        break;
    }
    case ChartScale::Months: {
        page_.periodFirst = firstDayOfMonth(monthIndexOf(h.first));
        page_.periodLast = firstDayOfMonth(monthIndexOf(h.last) + 1) - 1;
        page_.bins = binsOf(h, BinSize::Month);
        const int year = yearOfDay(today_);
        for (int i = 0; i < int(page_.bins.size()); ++i) {
            if (yearOfDay(page_.bins[std::size_t(i)].first) != year)
                continue;
            // A last below the first means nothing is marked yet, so only the first matching month
            // sets the start.
            if (page_.markedLast < page_.markedFirst)
                page_.markedFirst = i;
            page_.markedLast = i;
        }
        break;
    }
    case ChartScale::Year: {
        const int year = yearOfDay(selectedDay_);
        page_.periodFirst = julianDayOf(year, 1, 1);
        page_.periodLast = julianDayOf(year + 1, 1, 1) - 1;
        page_.bins = binsOf(h, BinSize::Day, page_.periodFirst, page_.periodLast);
        break;
    }
    }
    if (scale_ == ChartScale::Days || scale_ == ChartScale::Year) {
        page_.hasPrevious = page_.periodFirst > h.first;
        page_.hasNext = page_.periodLast < h.last;
    }
    for (const Bin &bin : page_.bins)
        page_.largest = std::max(page_.largest, bin.hours);
    // Comes last because it searches the finished bins and, for months, sets the paging flags.
    selectDay(selectedDay_);
}

QString chartItemText(ChartScale scale, const Bin &bin, const RegionalFormat &format, CellFormat cellFormat)
{
    const QDate first = QDate::fromJulianDay(bin.first);
    const QString value = cellText(bin.hours, cellFormat, format);
    switch (scale) {
    case ChartScale::Weeks:
        return QStringLiteral("Week %1, %2 to %3: %4")
            .arg(QString::number(isoWeekOf(bin.first).week), dateText(first, format),
                 dateText(QDate::fromJulianDay(bin.last), format), value);
    case ChartScale::Months: return monthHeaderText(monthIndexOf(bin.first), format) + QStringLiteral(": ") + value;
    case ChartScale::Days:
    case ChartScale::Year: break;
    }
    return dateText(first, format) + QStringLiteral(": ") + value;
}

double chartAxisStep(double top)
{
    // Written negated so that NaN is caught as well as zero and negatives.
    if (!(top > 0))
        return 1;
    // Aims for at most five steps, rounded up to 1, 2 or 5 times a power of ten: a top of 12 gives
    // 2.4, hence 5.
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

} // namespace horolan
