#pragma once

#include <QDate>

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

// The calendar day the counted time belongs to.
class DayClock {
public:
    virtual ~DayClock() = default;
    virtual QDate today() const;
    // Milliseconds since the start of today on the wall clock.
    virtual qint64 msSinceMidnight() const;
};

} // namespace horolan
