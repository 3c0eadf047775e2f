#!/usr/bin/python3
"""A stand-in notification server on the session bus: owns
org.freedesktop.Notifications with the capabilities given as arguments (none:
"body" alone, so no buttons), and reports every call on stdout, one line each:
"ready", then "<method> <arguments as JSON>"."""

import json
import os
import sys

import dbus
import dbus.service

from stand_in import say, serve

INTERFACE = "org.freedesktop.Notifications"


def plain(value):
    if isinstance(value, (dbus.Array, list)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64, int)):
        return int(value)
    return str(value)


class Server(dbus.service.Object):
    def __init__(self, bus, capabilities):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.capabilities = capabilities
        self.last = 0

    @dbus.service.method(INTERFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        say("GetCapabilities []")
        return self.capabilities

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        say("Notify " + json.dumps(plain([app, replaces, icon, summary, body, actions, hints, timeout])))
        if replaces:
            return replaces
        self.last += 1
        return self.last

    @dbus.service.method(INTERFACE, in_signature="u", out_signature="")
    def CloseNotification(self, id):
        say(f"CloseNotification [{int(id)}]")
        self.NotificationClosed(id, 3)

    @dbus.service.method(INTERFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        say("GetServerInformation []")
        return ("stand-in", "horolan tests", "1", "1.2")

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, id, reason):
        pass

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, id, key):
        pass


def main():
    bus = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    server = Server(bus, sys.argv[1:] or ["body"])
    name = dbus.service.BusName("org.freedesktop.Notifications", bus)

    def cue(word):
        command, _, argument = word.partition(" ")
        if command == "invoke":  # invoke <id> <action>
            id, key = argument.split()
            server.ActionInvoked(dbus.UInt32(int(id)), key)
            say(word)

    serve(cue)
    del name


if __name__ == "__main__":
    main()
