#include "shell/X11WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Moves come in bursts while a window is dragged: one check after the last.
constexpr int settleMs = 200;

} // namespace

X11WindowPlace *X11WindowPlace::watch(QWindow *window)
{
    return window && x11Connection() ? new X11WindowPlace(window) : nullptr;
}

X11WindowPlace::X11WindowPlace(QWindow *window) : QObject(window), window_(window)
{
    pending_.setSingleShot(true);
    pending_.setInterval(settleMs);
    connect(&pending_, &QTimer::timeout, this, &X11WindowPlace::check);
    window->installEventFilter(this);
}

bool X11WindowPlace::eventFilter(QObject *watched, QEvent *event)
{
    // The first exposure follows the window manager's placing of the frame.
    if (watched == window_
        && (event->type() == QEvent::Move || (event->type() == QEvent::Expose && window_->isExposed())))
        pending_.start();
    return false;
}

void X11WindowPlace::check()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window_->isVisible() || !window_->handle())
        return;
    const auto id = static_cast<xcb_window_t>(window_->winId());
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, id);
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryAsked, nullptr),
                                                   &std::free);
    if (!geometry)
        return;
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0),
                                        nullptr),
        &std::free);
    if (!place || !place->same_screen)
        return;
    const qreal scale = window_->devicePixelRatio();
    const QPoint believed = window_->geometry().topLeft();
    if (std::lround(believed.x() * scale) == place->dst_x && std::lround(believed.y() * scale) == place->dst_y)
        return;
    // Told as a window manager tells a window it has moved: Qt takes the place
    // of a sent configure event as it stands, and the window stays where it is.
    xcb_configure_notify_event_t told{};
    told.response_type = XCB_CONFIGURE_NOTIFY;
    told.event = id;
    told.window = id;
    told.above_sibling = XCB_NONE;
    told.x = place->dst_x;
    told.y = place->dst_y;
    told.width = geometry->width;
    told.height = geometry->height;
    told.border_width = geometry->border_width;
    xcb_send_event(connection, false, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&told));
    xcb_flush(connection);
}
