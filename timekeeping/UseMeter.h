#pragma once

#include <cstdint>

namespace horolan {

// What the tick asks when only the time in use counts. Times are the tick
// source's milliseconds.
class UseMeter {
public:
    virtual ~UseMeter() = default;
    // How far the tick may book now: the time since the last input may still
    // turn out to be away, and waits for a later tick.
    virtual std::uint64_t bookableUntil(std::uint64_t now) = 0;
    // Milliseconds of [from, to) that nobody was at the computer.
    virtual std::uint64_t awayMs(std::uint64_t from, std::uint64_t to) const = 0;
    // The books close (exit, suspend): a stretch without input that has not
    // reached the threshold by now counts as use.
    virtual void closeBooks(std::uint64_t now) = 0;
};

} // namespace horolan
