#include "presence/PresenceLedger.h"

#include <algorithm>

namespace horolan::presence {

void PresenceLedger::begin(std::vector<Stretch> &stretches, std::uint64_t at)
{
    if (open(stretches))
        return;
    // Reports may come late and out of order; a stretch never reaches back
    // into the one before it.
    if (!stretches.empty())
        at = std::max(at, *stretches.back().until);
    stretches.push_back({at, std::nullopt});
}

void PresenceLedger::end(std::vector<Stretch> &stretches, std::uint64_t at)
{
    if (open(stretches))
        stretches.back().until = std::max(at, stretches.back().from);
}

bool PresenceLedger::anyCovers(const std::vector<Stretch> &stretches, std::uint64_t t)
{
    return std::any_of(stretches.begin(), stretches.end(), [t](const Stretch &s) { return s.covers(t); });
}

void PresenceLedger::idleReached(std::uint64_t since)
{
    begin(idle_, std::max(since, lastInput_));
}

void PresenceLedger::inputAgain(std::uint64_t at)
{
    end(idle_, at);
    lastInput_ = std::max(lastInput_, at);
}

void PresenceLedger::setLocked(bool locked, std::uint64_t at)
{
    locked ? begin(locked_, at) : end(locked_, at);
}

void PresenceLedger::setInhibited(bool held, std::uint64_t at)
{
    held ? begin(inhibited_, at) : end(inhibited_, at);
}

void PresenceLedger::settle(std::uint64_t at)
{
    settled_ = std::max(settled_, at);
}

std::uint64_t PresenceLedger::bookableUntil(std::uint64_t now, std::optional<std::uint64_t> idleMs,
                                            std::uint64_t thresholdMs)
{
    const std::optional<std::uint64_t> lastInput = idleMs ? std::optional<std::uint64_t>(now - std::min(*idleMs, now))
                                                          : std::nullopt;
    // Input came after the stretch began: its report is still on its way.
    if (lastInput && open(idle_) && *lastInput > idle_.back().from)
        inputAgain(*lastInput);
    // From its first moment on, an away stretch is decided.
    if (open(idle_))
        return now;
    // The earliest moment a stretch still going on may have begun: one that
    // began before the threshold would have been reported by now.
    const std::uint64_t undecided = lastInput ? *lastInput : std::max(lastInput_, now - std::min(thresholdMs, now));
    if (open(inhibited_) && inhibited_.back().from <= undecided)
        return now;
    return std::min(now, std::max(undecided, settled_));
}

bool PresenceLedger::awayAt(std::uint64_t t) const
{
    return anyCovers(locked_, t) || (anyCovers(idle_, t) && !anyCovers(inhibited_, t));
}

std::uint64_t PresenceLedger::awayMs(std::uint64_t from, std::uint64_t to) const
{
    if (to <= from)
        return 0;
    // Between two neighbouring ends of stretches nothing changes.
    std::vector<std::uint64_t> points{from, to};
    for (const auto *stretches : {&idle_, &locked_, &inhibited_})
        for (const Stretch &s : *stretches)
            for (const std::optional<std::uint64_t> point : {std::optional(s.from), s.until})
                if (point && *point > from && *point < to)
                    points.push_back(*point);
    std::sort(points.begin(), points.end());
    std::uint64_t away = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (awayAt(points[i]))
            away += points[i + 1] - points[i];
    return away;
}

void PresenceLedger::forgetBefore(std::uint64_t t)
{
    for (auto *stretches : {&idle_, &locked_, &inhibited_})
        std::erase_if(*stretches, [t](const Stretch &s) { return s.until && *s.until <= t; });
}

} // namespace horolan::presence
