#!/usr/bin/python3
"""A stand-in for logind on a test's own system bus: owns org.freedesktop.login1,
hands out inhibitors (an "idle" one in "block" mode shows in BlockInhibited),
emits PrepareForSleep when told on stdin ("sleep", "wake"), and has one session
whose LockedHint follows "lock" and "unlock". Reports on stdout, one line each:
"ready", "inhibit <what> <mode>" when a lock is taken, "released" when its
holder closed it, "lock" or "unlock" once the session's hint changed, and
"lock-session <id>" when asked to lock a session."""

import os

import dbus
import dbus.service
from gi.repository import GLib

from stand_in import say, serve

MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
SESSION_PATH = "/org/freedesktop/login1/session/_1"


class WithProperties(dbus.service.Object):
    interface = None

    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.values = {}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.values[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.values

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    def set(self, name, value):
        self.values[name] = value
        self.PropertiesChanged(self.interface, {name: value}, [])


class Session(WithProperties):
    interface = SESSION

    def __init__(self, bus):
        super().__init__(bus, SESSION_PATH)
        self.values["LockedHint"] = dbus.Boolean(False)
        self.values["Id"] = dbus.String("_1")


class Manager(WithProperties):
    interface = MANAGER

    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/login1")
        self.blocking = []
        self.values["BlockInhibited"] = dbus.String("")

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        read_end, write_end = os.pipe()
        # The lock ends when every copy of the write end is closed.
        GLib.io_add_watch(read_end, GLib.IO_HUP | GLib.IO_IN, self._released, what, mode)
        say(f"inhibit {what} {mode}")
        if mode == "block":
            self.blocking.append(what)
            self.set("BlockInhibited", ":".join(self.blocking))
        fd = dbus.types.UnixFd(write_end)
        os.close(write_end)
        return fd

    def _released(self, fd, condition, what, mode):
        say("released")
        os.close(fd)
        if mode == "block":
            self.blocking.remove(what)
            self.set("BlockInhibited", ":".join(self.blocking))
        return False

    @dbus.service.method(MANAGER, in_signature="s", out_signature="")
    def LockSession(self, session_id):
        say(f"lock-session {session_id}")

    @dbus.service.signal(MANAGER, signature="b")
    def PrepareForSleep(self, start):
        pass


def main():
    bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    manager = Manager(bus)
    session = Session(bus)

    def cue(word):
        if word == "sleep":
            manager.PrepareForSleep(True)
        elif word == "wake":
            manager.PrepareForSleep(False)
        elif word in ("lock", "unlock"):
            session.set("LockedHint", dbus.Boolean(word == "lock"))
            say(word)

    serve(cue)
    del name


if __name__ == "__main__":
    main()
