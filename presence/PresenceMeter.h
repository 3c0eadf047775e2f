#pragma once

#include "presence/PresenceLedger.h"
#include "presence/PresenceWatches.h"
#include "timekeeping/Clocks.h"
#include "timekeeping/UseMeter.h"

#include <memory>
#include <vector>

namespace horolan::presence {

// What the tick asks when only the time in use counts: the desktop's watches
// feed the ledger, each report stamped with the tick source's time.
class PresenceMeter : public QObject, public UseMeter {
    Q_OBJECT
public:
    struct Watches {
        std::unique_ptr<IdleWatch> idle;
        std::vector<std::unique_ptr<StateWatch>> locks; // any of them locked: away
        std::unique_ptr<StateWatch> inhibitor;          // may be none
    };

    PresenceMeter(const TickSource &ticks, Watches watches, std::uint64_t thresholdMs, QObject *parent = nullptr);
    ~PresenceMeter() override;

    void setThresholdMs(std::uint64_t ms);

    std::uint64_t bookableUntil(std::uint64_t now) override;
    std::uint64_t awayMs(std::uint64_t from, std::uint64_t to) const override;
    void closeBooks(std::uint64_t now) override;

private:
    void idleReached(std::uint64_t idleMs);
    void lockReported(std::size_t which, bool locked);
    void inhibitorReported(bool held);

    const TickSource &ticks_;
    Watches watches_;
    std::uint64_t thresholdMs_;
    PresenceLedger ledger_;
    std::vector<bool> locked_;
    bool inhibited_ = false;
    std::uint64_t inhibitorSeenFree_ = 0;
    std::uint64_t booked_ = 0;
};

} // namespace horolan::presence
