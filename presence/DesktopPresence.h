#pragma once

#include "presence/PresenceMeter.h"

#include <optional>

namespace horolan::presence {

// Where input idle comes from on the running desktop, one source per
// desktop: GNOME's IdleMonitor (X11 and Wayland), else on Wayland the
// compositor's idle notifications, else the X server's idle alarms (never
// through XWayland, which sees X clients' input only). Chosen the first time
// it is asked, which only the option or the options window does.
enum class IdleSource { None, MutterIdleMonitor, WaylandIdleNotify, X11IdleAlarms };
IdleSource idleSourceOfThisDesktop();

bool presenceAvailableHere();
// The watches of this desktop: its idle source, the screen locks (logind's
// LockedHint, the screen savers' ActiveChanged) and logind's idle inhibitors.
// Nothing where no idle source works.
std::optional<PresenceMeter::Watches> watchesOfThisDesktop();

} // namespace horolan::presence
