#pragma once

// Where no session bus address is set and no user bus listens, libdbus and
// GLib start a bus of their own (dbus-launch's X11 autolaunch) at the first
// look for one, and it outlives the program. This names an address that is
// no bus instead, so that every part that needs one (the D-Bus tray, the idle
// and lock watches) is simply absent, as when its service is missing. Called
// before anything looks; the address stays for the whole process, since a bus
// may be looked for at any time.
void refuseSessionBusAutolaunch();
