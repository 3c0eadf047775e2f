#pragma once

#include <memory>

namespace horolan::presence {

class IdleWatch;

// The Wayland idle source lives in a module of its own, horolan-wayland-idle.so,
// so that a program that never asks for it maps no libwayland-client. A new
// watch from it, or nothing where the compositor offers no idle notifications
// or the module is missing or does not load.
std::unique_ptr<IdleWatch> waylandIdleWatch();

} // namespace horolan::presence

// The module's one entry point; the watch's code stays loaded for good.
extern "C" horolan::presence::IdleWatch *horolan_wayland_idle_watch();
