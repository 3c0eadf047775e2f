#include "presence/PresenceMeter.h"

#include <algorithm>

namespace horolan::presence {

PresenceMeter::PresenceMeter(const TickSource &ticks, Watches watches, std::uint64_t thresholdMs, QObject *parent)
    : QObject(parent), ticks_(ticks), watches_(std::move(watches)), thresholdMs_(thresholdMs),
      locked_(watches_.locks.size(), false), inhibitorSeenFree_(ticks.nowMs())
{
    connect(watches_.idle.get(), &IdleWatch::idleReached, this, &PresenceMeter::idleReached);
    connect(watches_.idle.get(), &IdleWatch::inputAgain, this, [this] { ledger_.inputAgain(ticks_.nowMs()); });
    for (std::size_t i = 0; i < watches_.locks.size(); ++i)
        connect(watches_.locks[i].get(), &StateWatch::reported, this,
                [this, i](bool locked) { lockReported(i, locked); });
    if (watches_.inhibitor)
        connect(watches_.inhibitor.get(), &StateWatch::reported, this, &PresenceMeter::inhibitorReported);
    watches_.idle->setThresholdMs(thresholdMs_);
}

PresenceMeter::~PresenceMeter() = default;

void PresenceMeter::setThresholdMs(std::uint64_t ms)
{
    if (ms == thresholdMs_)
        return;
    thresholdMs_ = ms;
    watches_.idle->setThresholdMs(ms);
}

void PresenceMeter::idleReached(std::uint64_t idleMs)
{
    const std::uint64_t now = ticks_.nowMs();
    ledger_.idleReached(now - std::min(idleMs, now));
    // Inhibitors are not announced everywhere: read them when they matter.
    if (watches_.inhibitor)
        watches_.inhibitor->refresh();
}

void PresenceMeter::lockReported(std::size_t which, bool locked)
{
    locked_[which] = locked;
    ledger_.setLocked(std::find(locked_.begin(), locked_.end(), true) != locked_.end(), ticks_.nowMs());
}

void PresenceMeter::inhibitorReported(bool held)
{
    const std::uint64_t now = ticks_.nowMs();
    // Found held, it was taken some time after it was last seen free; an
    // earlier start changes nothing, as the time was in use or inhibited.
    ledger_.setInhibited(held, held ? inhibitorSeenFree_ : now);
    if (!held)
        inhibitorSeenFree_ = now;
}

std::uint64_t PresenceMeter::bookableUntil(std::uint64_t now)
{
    ledger_.forgetBefore(booked_);
    // While away, the tick reads the inhibitor again: its release may not be announced.
    if (watches_.inhibitor && ledger_.idleAwayNow() && ledger_.inhibitedNow())
        watches_.inhibitor->refresh();
    booked_ = ledger_.bookableUntil(now, watches_.idle->idleMs(), thresholdMs_);
    return booked_;
}

std::uint64_t PresenceMeter::awayMs(std::uint64_t from, std::uint64_t to) const
{
    return ledger_.awayMs(from, to);
}

void PresenceMeter::closeBooks(std::uint64_t now)
{
    ledger_.settle(now);
}

} // namespace horolan::presence
