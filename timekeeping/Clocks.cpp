/*
 * Answers from the system's clocks and calendar and keeps nothing between calls. Both figures
 * about the present day come through the virtual now(), so a class that overrides it moves them
 * together.
 */
#include "timekeeping/Clocks.h"

#include <ctime>

namespace horolan {

std::uint64_t TickSource::nowMs() const
{
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
}

std::uint64_t TickSource::sleptMs() const
{
    timespec boot{}, monotonic{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const auto ms = [](const timespec &ts) { return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000; };
    const std::int64_t slept = ms(boot) - ms(monotonic);
    // Boot time is read first, so without a suspend the later monotonic reading can be the larger
    // one; a difference of -1 would wrap to a huge unsigned number.
    return slept > 0 ? std::uint64_t(slept) : 0;
}

QDate DayClock::today() const
{
    return now().date();
}

qint64 DayClock::msSinceStartOfDay() const
{
    const QDateTime at = now();
    // A day whose midnight was skipped starts at the first time it has.
    return at.date().startOfDay().msecsTo(at);
}

qint64 DayClock::dayLengthMs(const QDate &day) const
{
    return day.startOfDay().msecsTo(day.addDays(1).startOfDay());
}

QDateTime DayClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace horolan
