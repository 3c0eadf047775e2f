#!/usr/bin/python3
"""A stand-in for GNOME's session-bus services on a test's own bus: Mutter's
IdleMonitor (idle and user-active watches, fired on cue) and the screen saver
(ActiveChanged on cue). Told on stdin: "idle" fires the idle watches, "active"
the user-active watches, "lock" and "unlock" the screen saver. Reports on
stdout: "ready", "watch <ms>" and "active-watch" as watches are added, and
each cue once it has been sent."""

import os

import dbus
import dbus.service

from stand_in import say, serve

MONITOR = "org.gnome.Mutter.IdleMonitor"
SAVER = "org.gnome.ScreenSaver"


class IdleMonitor(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/Mutter/IdleMonitor/Core")
        self.next_id = 1
        self.idle = {}
        self.active = set()

    def _new_id(self):
        self.next_id += 1
        return self.next_id

    @dbus.service.method(MONITOR, in_signature="t", out_signature="u")
    def AddIdleWatch(self, interval):
        watch = self._new_id()
        self.idle[watch] = interval
        say(f"watch {interval}")
        return watch

    @dbus.service.method(MONITOR, in_signature="", out_signature="u")
    def AddUserActiveWatch(self):
        watch = self._new_id()
        self.active.add(watch)
        say("active-watch")
        return watch

    @dbus.service.method(MONITOR, in_signature="u", out_signature="")
    def RemoveWatch(self, watch):
        self.idle.pop(watch, None)
        self.active.discard(watch)

    @dbus.service.method(MONITOR, in_signature="", out_signature="t")
    def GetIdletime(self):
        return 0

    @dbus.service.signal(MONITOR, signature="u")
    def WatchFired(self, watch):
        pass


class ScreenSaver(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/gnome/ScreenSaver")
        self.active = False

    @dbus.service.method(SAVER, in_signature="", out_signature="b")
    def GetActive(self):
        return self.active

    @dbus.service.signal(SAVER, signature="b")
    def ActiveChanged(self, active):
        pass


def main():
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    names = [dbus.service.BusName(MONITOR, bus), dbus.service.BusName(SAVER, bus)]
    monitor = IdleMonitor(bus)
    saver = ScreenSaver(bus)

    def cue(word):
        if word == "idle":
            for watch in list(monitor.idle):
                monitor.WatchFired(watch)
        elif word == "active":
            for watch in list(monitor.active):
                monitor.WatchFired(watch)
            monitor.active.clear()  # a user-active watch fires once
        elif word in ("lock", "unlock"):
            saver.active = word == "lock"
            saver.ActiveChanged(saver.active)
        say(word)

    serve(cue)
    del names


if __name__ == "__main__":
    main()
