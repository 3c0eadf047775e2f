#include "timekeeping/Clocks.h"

#include <ctime>

namespace horolan {

std::uint64_t TickSource::nowMs() const
{
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
}

QDate DayClock::today() const
{
    return QDate::currentDate();
}

} // namespace horolan
