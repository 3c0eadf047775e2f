#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace horolan::presence {

// When nobody was at the computer, from the desktop's reports, in the tick
// source's milliseconds. Away is a locked screen, or a stretch without input
// that reached the threshold (left out whole, from its first moment) unless
// an idle inhibitor was held then. Time since the last input is undecided
// until input comes back or the threshold is reached; the tick books up to
// it and no further.
class PresenceLedger {
public:
    // A stretch without input, begun at since, reached the threshold.
    void idleReached(std::uint64_t since);
    void inputAgain(std::uint64_t at);
    void setLocked(bool locked, std::uint64_t at);
    void setInhibited(bool held, std::uint64_t at);
    // Up to at, a stretch without input that is still short counts as use.
    void settle(std::uint64_t at);

    // idleMs: since the last input, when the desktop can tell; else nothing
    // within the last thresholdMs is taken as decided.
    std::uint64_t bookableUntil(std::uint64_t now, std::optional<std::uint64_t> idleMs, std::uint64_t thresholdMs);
    std::uint64_t awayMs(std::uint64_t from, std::uint64_t to) const;
    bool idleAwayNow() const { return open(idle_); }
    bool inhibitedNow() const { return open(inhibited_); }
    // Stretches over before t are no longer asked about.
    void forgetBefore(std::uint64_t t);

private:
    struct Stretch {
        std::uint64_t from;
        std::optional<std::uint64_t> until; // still going on
        bool covers(std::uint64_t t) const { return from <= t && (!until || t < *until); }
    };
    static bool open(const std::vector<Stretch> &stretches) { return !stretches.empty() && !stretches.back().until; }
    static void begin(std::vector<Stretch> &stretches, std::uint64_t at);
    static void end(std::vector<Stretch> &stretches, std::uint64_t at);
    static bool anyCovers(const std::vector<Stretch> &stretches, std::uint64_t t);
    bool awayAt(std::uint64_t t) const;

    std::vector<Stretch> idle_, locked_, inhibited_;
    std::uint64_t lastInput_ = 0; // input is known to have come then
    std::uint64_t settled_ = 0;
};

} // namespace horolan::presence
