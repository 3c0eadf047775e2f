"""Input through Mutter's RemoteDesktop API, which, unlike XTest through XWayland, resets
Mutter's idle time: one session on one connection, kept open. Told "move" on stdin, it moves
the pointer by a pixel and back, and says "move" once Mutter has it; "ready" once started."""

import sys

import dbus

bus = dbus.SessionBus()
desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
path = dbus.Interface(desktop, "org.gnome.Mutter.RemoteDesktop").CreateSession()
session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                         "org.gnome.Mutter.RemoteDesktop.Session")
session.Start()
print("ready", flush=True)
for line in sys.stdin:
    if line.strip() == "move":
        session.NotifyPointerMotionRelative(1.0, 0.0)
        session.NotifyPointerMotionRelative(-1.0, 0.0)
    print(line.strip(), flush=True)
session.Stop()
