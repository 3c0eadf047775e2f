/*
 * Hands the caller ownership of a new watch, or null.
 */
#include "presence/WaylandIdleModule.h"
#include "presence/WaylandIdleNotify.h"

horolan::presence::IdleWatch *horolan_wayland_idle_watch()
{
    return horolan::presence::WaylandIdleNotify::create().release();
}
