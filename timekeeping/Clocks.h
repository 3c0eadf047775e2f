#pragma once

#include <QDate>

#include <cstdint>

namespace horolan {

// Milliseconds since the system started, suspend included.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual std::uint64_t nowMs() const;
};

// The calendar day the counted time belongs to.
class DayClock {
public:
    virtual ~DayClock() = default;
    virtual QDate today() const;
};

} // namespace horolan
