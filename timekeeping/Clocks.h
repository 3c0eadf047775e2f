#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>

namespace horolan {

// Milliseconds since the system started, suspend included.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::uint64_t nowMs() const;
    // Milliseconds the machine has slept since it started: the boot-time
    // clock runs on in a suspend, the monotonic clock does not.
    virtual std::uint64_t sleptMs() const;
};

// The calendar day the counted time belongs to, on the local clock.
class DayClock {
public:
    virtual ~DayClock() = default;
    virtual QDate today() const;
    // Milliseconds that passed since today began: after a change to or from
    // summer time today, or a midnight the change skipped, an hour less or
    // more than the time of day.
    virtual qint64 msSinceStartOfDay() const;
    // 23 or 25 hours on the day summer time starts or ends.
    virtual qint64 dayLengthMs(const QDate &day) const;

protected:
    // The local time the others read.
    virtual QDateTime now() const;
};

} // namespace horolan
