#include "presence/WaylandIdleNotify.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace horolan::presence {

namespace {

// The globals this needs, as the registry announces them.
struct Globals {
    std::uint32_t notifier = 0;
    std::uint32_t seat = 0;
    std::uint32_t seatVersion = 0;

    static void global(void *data, wl_registry *, std::uint32_t name, const char *interface, std::uint32_t version)
    {
        auto *globals = static_cast<Globals *>(data);
        if (!globals->notifier && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
            globals->notifier = name;
        } else if (!globals->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
            globals->seat = name;
            globals->seatVersion = version;
        }
    }
    static void globalRemove(void *, wl_registry *, std::uint32_t) {}
};

const wl_registry_listener registryListener{&Globals::global, &Globals::globalRemove};

// Version 5 can be released; the seat's events are not listened to.
constexpr std::uint32_t SeatVersion = WL_SEAT_RELEASE_SINCE_VERSION;

// A connection to the session's compositor, with its idle notifier and seat
// bound when asked to.
struct Offer {
    wl_display *display = nullptr;
    ext_idle_notifier_v1 *notifier = nullptr;
    wl_seat *seat = nullptr;
};

// Nothing, and no connection left, when the compositor offers no idle
// notifications; not asked to bind, an empty offer, the connection closed.
std::optional<Offer> compositorOffer(bool bind)
{
    // By name only: a WAYLAND_SOCKET handed to this process is not ours to take.
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return std::nullopt;
    Offer offer;
    offer.display = wl_display_connect(name.constData());
    if (!offer.display)
        return std::nullopt;
    Globals globals;
    wl_registry *registry = wl_display_get_registry(offer.display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    const bool found = wl_display_roundtrip(offer.display) >= 0 && globals.notifier && globals.seat;
    if (found && bind) {
        offer.notifier = static_cast<ext_idle_notifier_v1 *>(
            wl_registry_bind(registry, globals.notifier, &ext_idle_notifier_v1_interface, 1));
        offer.seat = static_cast<wl_seat *>(
            wl_registry_bind(registry, globals.seat, &wl_seat_interface, std::min(globals.seatVersion, SeatVersion)));
    }
    // Later announcements (a seat plugged in) change nothing here.
    wl_registry_destroy(registry);
    if (!found || !bind) {
        wl_display_disconnect(offer.display);
        return found ? std::optional<Offer>(Offer{}) : std::nullopt;
    }
    return offer;
}

} // namespace

bool WaylandIdleNotify::offeredHere()
{
    return compositorOffer(false).has_value();
}

std::unique_ptr<WaylandIdleNotify> WaylandIdleNotify::create()
{
    const std::optional<Offer> offer = compositorOffer(true);
    if (!offer)
        return nullptr;
    return std::unique_ptr<WaylandIdleNotify>(new WaylandIdleNotify(offer->display, offer->notifier, offer->seat));
}

WaylandIdleNotify::WaylandIdleNotify(wl_display *display, ext_idle_notifier_v1 *notifier, wl_seat *seat)
    : display_(display), notifier_(notifier), seat_(seat),
      socket_(new QSocketNotifier(wl_display_get_fd(display), QSocketNotifier::Read, this))
{
    connect(socket_, &QSocketNotifier::activated, this, &WaylandIdleNotify::readable);
    wl_display_flush(display_);
}

WaylandIdleNotify::~WaylandIdleNotify()
{
    // The notifier goes before the socket it watches.
    delete socket_;
    dropNotification();
    ext_idle_notifier_v1_destroy(notifier_);
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat_);
    else
        wl_seat_destroy(seat_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void WaylandIdleNotify::dropNotification()
{
    if (notification_)
        ext_idle_notification_v1_destroy(notification_);
    notification_ = nullptr;
}

void WaylandIdleNotify::setThresholdMs(std::uint64_t ms)
{
    if (ms == thresholdMs_ && notification_)
        return;
    thresholdMs_ = ms;
    dropNotification();
    // A new notification starts as not idle and counts its threshold from now.
    if (idle_) {
        idle_ = false;
        emit inputAgain();
    }
    static const ext_idle_notification_v1_listener listener{&WaylandIdleNotify::idled, &WaylandIdleNotify::resumed};
    notification_ = ext_idle_notifier_v1_get_idle_notification(
        notifier_, std::uint32_t(std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max())), seat_);
    ext_idle_notification_v1_add_listener(notification_, &listener, this);
    wl_display_flush(display_);
}

void WaylandIdleNotify::readable()
{
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    if (wl_display_read_events(display_) < 0) {
        // The compositor is gone: no more reports, and no busy loop on a dead socket.
        socket_->setEnabled(false);
        return;
    }
    wl_display_dispatch_pending(display_);
}

void WaylandIdleNotify::idled(void *self, ext_idle_notification_v1 *)
{
    auto *watch = static_cast<WaylandIdleNotify *>(self);
    if (watch->idle_)
        return;
    watch->idle_ = true;
    // Said when idle reached the threshold: the stretch began that long ago.
    emit watch->idleReached(watch->thresholdMs_);
}

void WaylandIdleNotify::resumed(void *self, ext_idle_notification_v1 *)
{
    auto *watch = static_cast<WaylandIdleNotify *>(self);
    if (!watch->idle_)
        return;
    watch->idle_ = false;
    emit watch->inputAgain();
}

} // namespace horolan::presence
