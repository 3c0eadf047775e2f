"""What the stand-in services of the desktop tests share: one line per report
on stdout, and cues read from stdin in the D-Bus main loop."""

import sys

from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

DBusGMainLoop(set_as_default=True)


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def serve(on_cue):
    """Says "ready", then hands every line of stdin to on_cue until stdin closes."""
    loop = GLib.MainLoop()

    def command(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        on_cue(line.strip())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    say("ready")
    loop.run()
