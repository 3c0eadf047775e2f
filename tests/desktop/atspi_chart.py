#!/usr/bin/python3
"""Reads a chart's items over the accessibility bus, as a screen reader does:
prints one JSON object with the shown chart's name and, per item, its name,
its extents on the screen and whether it is selected and focused; null
while no chart is shown. With --windows: the programs' shown windows
instead, each with its name and extents on the screen.

    atspi_chart.py BUS_ADDRESS [--windows]

Run with Debian's python3, which has the dbus module."""

import json
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
COMPONENT = "org.a11y.atspi.Component"
ROOT = "/org/a11y/atspi/accessible/root"
SCREEN = 0
STATE_SELECTED = 23
STATE_FOCUSED = 12
STATE_SHOWING = 25


def main(address, windows=False):
    bus = dbus.bus.BusConnection(address)
    if windows:
        print(json.dumps(shown_windows(bus)))
        return 0
    for name in applications(bus):
        chart = find_chart(bus, name, ROOT, depth=0)
        if chart:
            print(json.dumps(chart))
            return 0
    print(json.dumps(None))
    return 0


def applications(bus):
    for name in bus.list_names():
        if name.startswith(":") and name != bus.get_unique_name():
            yield name


def shown_windows(bus):
    found = []
    for name in applications(bus):
        try:
            # The registry's desktop lists the programs again, by the same names.
            if str(call(bus, name, ROOT, "GetRoleName")) == "desktop frame":
                continue
            children = call(bus, name, ROOT, "GetChildren")
        except dbus.DBusException:
            continue  # not an accessible program: the bus itself
        for child_name, child_path in children:
            child_name, child_path = str(child_name), str(child_path)
            if not call(bus, child_name, child_path, "GetState")[0] & (1 << STATE_SHOWING):
                continue
            properties = dbus.Interface(bus.get_object(child_name, child_path, introspect=False),
                                        "org.freedesktop.DBus.Properties")
            x, y, w, h = call(bus, child_name, child_path, "GetExtents", COMPONENT, dbus.UInt32(SCREEN))
            found.append({"name": str(properties.Get(ACCESSIBLE, "Name")), "x": int(x), "y": int(y),
                          "w": int(w), "h": int(h)})
    return found


def call(bus, name, path, method, interface=ACCESSIBLE, *args):
    return getattr(bus.get_object(name, path, introspect=False), method)(*args, dbus_interface=interface)


def find_chart(bus, name, path, depth):
    """The first object of role chart under path, skipping tables (their cells are many)."""
    try:
        role = str(call(bus, name, path, "GetRoleName"))
    except dbus.DBusException:
        return None
    if role == "chart":
        showing = call(bus, name, path, "GetState")[0] & (1 << STATE_SHOWING)
        return read_chart(bus, name, path) if showing else None
    # The registry's desktop lists the programs again; a table's cells are many.
    if role in ("desktop frame", "table") or depth > 8:
        return None
    for child_name, child_path in call(bus, name, path, "GetChildren"):
        found = find_chart(bus, str(child_name), str(child_path), depth + 1)
        if found:
            return found
    return None


def read_chart(bus, name, path):
    properties = dbus.Interface(bus.get_object(name, path, introspect=False), "org.freedesktop.DBus.Properties")
    items = []
    for child_name, child_path in call(bus, name, path, "GetChildren"):
        child = str(child_path)
        child_properties = dbus.Interface(bus.get_object(str(child_name), child, introspect=False),
                                          "org.freedesktop.DBus.Properties")
        x, y, w, h = call(bus, str(child_name), child, "GetExtents", COMPONENT, dbus.UInt32(SCREEN))
        states = call(bus, str(child_name), child, "GetState")
        items.append({"name": str(child_properties.Get(ACCESSIBLE, "Name")), "x": int(x), "y": int(y),
                      "w": int(w), "h": int(h), "selected": bool(states[0] & (1 << STATE_SELECTED)),
                      "focused": bool(states[0] & (1 << STATE_FOCUSED))})
    return {"name": str(properties.Get(ACCESSIBLE, "Name")), "items": items}


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], windows="--windows" in sys.argv[2:]))
