#pragma once

#include "presence/PresenceWatches.h"

#include <QDBusConnection>

namespace horolan::presence {

// Input idle on GNOME (X11 and Wayland): watches of Mutter's IdleMonitor on
// the session bus. An idle watch fires each time idle reaches the threshold;
// a user-active watch, added then, fires once at the next input.
class MutterIdleMonitor : public IdleWatch {
    Q_OBJECT
public:
    static constexpr const char *Service = "org.gnome.Mutter.IdleMonitor";

    explicit MutterIdleMonitor(QObject *parent = nullptr);
    ~MutterIdleMonitor() override;

    void setThresholdMs(std::uint64_t ms) override;

private slots:
    void watchFired(uint id);

private:
    void addWatch(const QDBusMessage &call, uint *id);
    void removeWatch(uint id);

    QDBusConnection bus_;
    std::uint64_t thresholdMs_ = 0;
    uint idleWatch_ = 0;
    uint activeWatch_ = 0;
};

} // namespace horolan::presence
