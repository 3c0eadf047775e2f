"""The tray icon in the Xfce panel (its status tray: StatusNotifierWatcher and
host, and an XEmbed area in one), under Xvfb + openbox with a session bus of
the session's own: whichever starts first, and after the panel is started
anew."""

import os
import shutil
import subprocess
import unittest

from desktop import App, Session, holds, wait_until
from test_tray import start_session_bus

PANEL = shutil.which("xfce4-panel")


@unittest.skipUnless(PANEL, "no xfce4-panel (scripts/deps.sh test installs it)")
class XfcePanelTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(tray=False)
        self.addCleanup(self.session.close)
        # Its settings daemon, started by the bus, keeps to the session's folder.
        self.session.env["XDG_CONFIG_HOME"] = os.path.join(self.session.root, "config")
        self.session.env["XDG_CACHE_HOME"] = os.path.join(self.session.root, "cache")
        self.bus = start_session_bus(self.session)
        self.session.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        self.panel = None
        self.app = App(self.session)
        self.addCleanup(self.app.stop)
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nsplash=0\n")

    def watcher_property(self, name):
        out = self.session.run("dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                               "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                               "string:org.kde.StatusNotifierWatcher", f"string:{name}", check=False).stdout
        return out

    def start_panel(self):
        log = open(os.path.join(self.session.root, "panel.log"), "ab")
        self.panel = subprocess.Popen([PANEL], env=self.session.env, stdout=log, stderr=log)
        log.close()
        self.session.processes.append(self.panel)
        wait_until(lambda: "boolean true" in self.watcher_property("IsStatusNotifierHostRegistered"),
                   what="the panel's status tray")

    def end_panel(self):
        self.panel.terminate()
        self.panel.wait(10)
        wait_until(lambda: not self.watcher_property("IsStatusNotifierHostRegistered"), what="the panel gone")

    def in_panel(self):
        """The panel holds one item, the program's only one."""
        return self.watcher_property("RegisteredStatusNotifierItems").count('string "') == 1

    def embedded(self):
        return self.app.windows(name="^Horolan tray icon$")

    def shown_in_panel_alone(self, what):
        wait_until(self.in_panel, what=f"{what}: the item in the panel")
        holds(lambda: self.in_panel() and not self.embedded(), 1.5, what=f"{what}: the item alone")

    def test_the_panel_first(self):
        self.start_panel()
        self.app.start("hide")
        self.shown_in_panel_alone("panel first")
        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))

    def test_the_program_first_and_the_panel_started_anew(self):
        self.app.start("hide")
        main = self.app.main_window()
        iconic = lambda: self.session.wm_state(main) == "Iconic"
        wait_until(iconic, what="minimised while the desktop has no notification area")
        self.start_panel()
        self.shown_in_panel_alone("program first")
        # Hidden in the panel, then the panel ends: the window comes back on the taskbar.
        self.session.run("xdotool", "windowactivate", "--sync", str(main), check=False)
        self.session.click(main, 381, 14)  # "X": Close Window(s), into the tray
        wait_until(lambda: self.session.wm_state(main) is None, what="hidden into the panel")
        self.end_panel()
        wait_until(iconic, what="minimised once the panel went")
        self.start_panel()
        self.shown_in_panel_alone("panel started anew")
