#pragma once

#include "presence/PresenceWatches.h"

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct ext_idle_notification_v1;
struct ext_idle_notifier_v1;
struct wl_display;
struct wl_seat;

namespace horolan::presence {

// Input idle on Wayland compositors other than GNOME's: an ext-idle-notify-v1
// notification on a connection of its own, since the windows may run through
// XWayland, whose idle time sees X clients' input only. The compositor says
// "idled" when the seat had no input for the threshold and "resumed" at the
// next input; the display's socket wakes the event loop for them.
class WaylandIdleNotify : public IdleWatch {
    Q_OBJECT
public:
    // Asks the compositor and lets it go again.
    static bool offeredHere();
    // Nothing when there is no compositor or it offers no idle notifications.
    static std::unique_ptr<WaylandIdleNotify> create();
    ~WaylandIdleNotify() override;

    void setThresholdMs(std::uint64_t ms) override;

private:
    WaylandIdleNotify(wl_display *display, ext_idle_notifier_v1 *notifier, wl_seat *seat);
    void readable();
    void dropNotification();
    static void idled(void *self, ext_idle_notification_v1 *);
    static void resumed(void *self, ext_idle_notification_v1 *);

    wl_display *display_;
    ext_idle_notifier_v1 *notifier_;
    wl_seat *seat_;
    ext_idle_notification_v1 *notification_ = nullptr;
    QSocketNotifier *socket_;
    std::uint64_t thresholdMs_ = 0;
    bool idle_ = false;
};

} // namespace horolan::presence
