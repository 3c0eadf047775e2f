/*
 * Works out the day's and the week's use in milliseconds, adding unbooked time to the booked
 * figures and keeping the sum of the week's earlier days until the date changes or forgetWeek() is
 * called.
 */
#include "app/LimitUse.h"

#include "timekeeping/TimeKeeping.h"

#include <cmath>

namespace {
constexpr double MsPerHour = 3600.0 * 1000.0;

qint64 ms(double hours)
{
    // NaN, infinities, zero and negatives give 0; 1.5 hours give 5400000. The cap keeps the
    // product within qint64.
    return std::isfinite(hours) && hours > 0 ? qint64(std::llround(std::min(hours, 1e9) * MsPerHour)) : 0;
}
} // namespace

LimitReminders::Use LimitUse::now()
{
    LimitReminders::Use use;
    use.today = days_.today();
    const qint64 sinceMidnight = days_.msSinceStartOfDay();
    use.msToMidnight = std::max<qint64>(1, days_.dayLengthMs(use.today) - sinceMidnight);
    const qint64 unbooked = qint64(timeKeeping_.unbookedMs());
    // Before the tick that takes the new day, the figure is still yesterday's.
    const bool tallyIsToday = !timeKeeping_.currentDay().isValid() || timeKeeping_.currentDay() == use.today;
    // With yesterday's tally, only time since midnight can be today's: at 00:05 with 20 minutes
    // unbooked, 5 count.
    use.dayMs = tallyIsToday ? ms(timeKeeping_.todayHours()) + unbooked : std::min(unbooked, sinceMidnight);

    if (weekOf_ != use.today) {
        weekOf_ = use.today;
        weekBeforeMs_ = 0;
        // On a Wednesday addDays(1 - 3) starts at Monday and reads two days; on a Monday nothing
        // is read.
        if (timeKeeping_.dataFile())
            for (QDate day = use.today.addDays(1 - use.today.dayOfWeek()); day < use.today; day = day.addDays(1))
                weekBeforeMs_ += ms(timeKeeping_.dataFile()->readNumber(
                    QStringLiteral("data"), horolan::dateText(day, timeKeeping_.format()), 0, timeKeeping_.format()));
    }
    use.weekMs = weekBeforeMs_ + use.dayMs;
    return use;
}
