#!/usr/bin/python3
"""A stand-in for logind on a test's own system bus: owns org.freedesktop.login1,
hands out delay inhibitors and emits PrepareForSleep when told on stdin
("sleep", "wake"). Reports on stdout, one line each: "ready", "inhibit <what>
<mode>" when a lock is taken, "released" when its holder closed it."""

import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = "org.freedesktop.login1.Manager"


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Manager(dbus.service.Object):
    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        read_end, write_end = os.pipe()
        # The lock ends when every copy of the write end is closed.
        GLib.io_add_watch(read_end, GLib.IO_HUP | GLib.IO_IN, self._released)
        say(f"inhibit {what} {mode}")
        fd = dbus.types.UnixFd(write_end)
        os.close(write_end)
        return fd

    def _released(self, fd, condition):
        say("released")
        os.close(fd)
        return False

    @dbus.service.signal(MANAGER, signature="b")
    def PrepareForSleep(self, start):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(os.environ["DBUS_SYSTEM_BUS_ADDRESS"])
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    manager = Manager(bus, "/org/freedesktop/login1")

    def command(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "sleep":
            manager.PrepareForSleep(True)
        elif line.strip() == "wake":
            manager.PrepareForSleep(False)
        return True

    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    say("ready")
    loop.run()
    del name


if __name__ == "__main__":
    main()
