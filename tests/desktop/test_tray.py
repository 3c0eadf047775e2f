"""The tray icon in its two forms: embedded in an XEmbed notification area, and
as a StatusNotifierItem over D-Bus (KDE Plasma, GNOME with AppIndicator), here
with a stand-in watcher on a private session bus."""

import json
import os
import select
import signal
import subprocess
import unittest

from desktop import App, AppTestCase, Session, holds, wait_until

WATCHER = os.environ.get("HOROLAN_SNI_WATCHER", "")
TOP_MENU = ["About", "Commands", "View/Hide", "Help", "", "Show main window", "", "Close Window(s)", "Exit program"]


def start_session_bus(session):
    """A dbus-daemon of the session's own; its address."""
    socket = os.path.join(session.root, "bus")
    session._start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={socket}"])
    wait_until(lambda: os.path.exists(socket), timeout=10, what="session bus")
    return f"unix:path={socket}"


class Watcher:
    def __init__(self, session, bus):
        env = dict(session.env, DBUS_SESSION_BUS_ADDRESS=bus)
        self.process = subprocess.Popen([WATCHER], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        session.processes.append(self.process)
        self.expect("ready")

    def close(self):
        self.process.stdin.close()
        self.process.stdout.close()

    def read(self, timeout=10.0):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise AssertionError(f"the watcher said nothing in {timeout} s")
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the watcher ended")
        return json.loads(line)

    def expect(self, key, timeout=10.0):
        message = self.read(timeout)
        if key not in message:
            raise AssertionError(f"expected {key}, got {message}")
        return message[key]

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.expect(command if command != "activate" else "activated")


def mapped_files(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return {line.split()[-1] for line in maps if "/" in line}


def mapped_libraries(pid):
    return {path for path in mapped_files(pid) if ".so" in path}


class StatusNotifierItemTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.app = None

    def tearDown(self):
        if self.app:
            self.app.stop()
        self.session.close()

    @unittest.skipUnless(WATCHER, "no stand-in watcher built")
    def test_the_icon_registers_with_its_hint_and_menu_and_activate_shows_the_main_window(self):
        bus = start_session_bus(self.session)
        watcher = Watcher(self.session, bus)
        self.addCleanup(watcher.close)
        self.app = App(self.session).start("hide", extra_env={"DBUS_SESSION_BUS_ADDRESS": bus})
        registered = watcher.expect("registered", timeout=15)
        self.assertTrue(registered)

        # The hint of the first tick: three lines, as the XEmbed tooltip shows them.
        tip = wait_until(lambda: (t := watcher.ask("tooltip")) and "Today= " in t.get("title", "") and t,
                         what="three-line hint")
        lines = tip["title"].split("\n")
        self.assertEqual(len(lines), 3, tip)
        self.assertEqual(lines[0], "         Horolan")
        self.assertRegex(lines[1], r"^Today= \d\d:\d\d:\d\d$")
        self.assertRegex(lines[2], r"^Total  = (\d+d )?\d\d:\d\d:\d\d$")

        icon = watcher.ask("icon")
        self.assertTrue(icon["pixmaps"] or icon["name"], icon)
        self.assertEqual(icon["status"], "Active")

        menu = watcher.ask("menu")
        self.assertTrue(menu.get("path"), menu)
        top = [entry["label"].replace("&", "") for entry in menu["layout"]["children"]]
        self.assertEqual(top, TOP_MENU)
        help_menu = menu["layout"]["children"][3]["children"]
        self.assertIn("What's new", [entry["label"] for entry in help_menu])

        # Shown over D-Bus only: no icon window is embedded in the XEmbed area.
        self.assertFalse(self.app.windows(name="^Horolan tray icon$"))

        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))
        self.assertTrue(watcher.ask("activate"))
        window = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        self.assertTrue(self.session.is_mapped(window))


def bus_processes(session):
    """dbus-daemon and dbus-launch processes that carry the session's display and home, other
    than the session's own: a bus autolaunched for a program of the session."""
    own = {process.pid for process in session.processes}
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in own:
            continue
        try:
            with open(f"/proc/{name}/comm") as f:
                if f.read().strip() not in ("dbus-daemon", "dbus-launch"):
                    continue
            with open(f"/proc/{name}/environ", "rb") as f:
                environment = f.read().split(b"\0")
            if {f"DISPLAY={session.display}".encode(), f"HOME={session.home}".encode()} <= set(environment):
                found.append(int(name))
        except OSError:
            pass
    return found


class WithoutSessionBusTest(unittest.TestCase):
    """No address of a session bus set, as in a bare X session or over ssh -X."""

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def test_no_bus_is_started_and_the_user_bus_is_used_where_it_listens(self):
        self.assertNotIn("DBUS_SESSION_BUS_ADDRESS", self.session.env)
        app = App(self.session)
        self.addCleanup(app.stop)
        # Ended whatever the outcome: a bus started for the display outlives the program.
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in bus_processes(self.session)])
        with open(app.data_file, "w") as f:
            f.write("[init]\ncount_presence=1\n")  # its watches look for a bus at the start
        app.start("hide")
        wait_until(lambda: app.windows(name="^Horolan tray icon$", visible=True), what="the embedded icon")
        wait_until(lambda: "[data]" in (app.read_data() or ""), what="the first tick")
        self.assertEqual(bus_processes(self.session), [], "a bus started at the start")
        app.signal(signal.SIGTERM)
        self.assertEqual(app.wait_exit(15), 0)
        self.assertEqual(bus_processes(self.session), [], "a bus left behind")

        if not WATCHER:
            return
        # The bus of a systemd user session, found where it listens without an address.
        socket = os.path.join(self.session.runtime, "bus")
        self.session._start(["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={socket}"])
        wait_until(lambda: os.path.exists(socket), timeout=10, what="the user bus")
        watcher = Watcher(self.session, f"unix:path={socket}")
        self.addCleanup(watcher.close)
        user = App(self.session, app.folder).start("hide")
        self.addCleanup(user.stop)
        self.assertTrue(watcher.expect("registered", timeout=15))


class MinimizeToTrayTest(AppTestCase):
    """With "Minimize to system tray" on, a minimised window goes into the tray,
    and one restore brings it back, by the icon or by a second start."""

    def minimise_and_restore(self, skin, minimise):
        with open(self.app.data_file, "w") as f:
            f.write(f"[init]\nminimize=1\nmodernskin={skin}\nsplash=0\n")
        self.app.start()
        window = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        icon = wait_until(lambda: self.app.windows(name="^Horolan tray icon$", visible=True), what="icon")[0]
        wait_until(lambda: self.session.wm_state(window) == "Normal", what="normal state")
        for round in range(4):
            minimise(window)
            wait_until(lambda: self.session.wm_state(window) is None and not self.session.is_mapped(window),
                       what=f"round {round}: withdrawn into the tray")
            self.assertTrue(self.app.windows(name="^Horolan tray icon$", visible=True))
            if round % 2 == 0:
                _, _, w, h = self.session.geometry(icon)
                self.session.click(icon, w // 2, h // 2)
            else:
                self.assertEqual(App(self.session, self.app.folder).start().wait_exit(15), 0)
            shown = lambda: self.session.wm_state(window) == "Normal" and self.session.is_mapped(window)
            wait_until(shown, timeout=10, what=f"round {round}: shown by one restore")
            holds(shown, 1.0, what=f"round {round}: the restored window")

    def test_the_minimise_label_button_in_the_modern_skin(self):
        self.minimise_and_restore(1, lambda window: self.session.click(window, 361, 14))

    def test_the_window_managers_minimise_in_the_classic_skin(self):
        self.minimise_and_restore(0, lambda window: self.session.run("xdotool", "windowminimize", str(window)))


class HiddenStartTest(unittest.TestCase):
    """Started hidden, with its splash strip shown as the defaults say, the
    program draws only pictures: no vector renderer and no font is loaded;
    nor, the presence option off, the Wayland client library."""

    def test_hidden_in_the_tray_the_program_maps_no_svg_library_and_no_font(self):
        with Session() as session:
            app = App(session)
            try:
                linked = subprocess.run(["ldd", app.binary], capture_output=True, text=True).stdout
                self.assertNotIn("Svg", linked)
                self.assertNotIn("libwayland-client", linked)
                app.start("hide")
                wait_until(lambda: app.windows(name="^FormSplash$", visible=True), what="splash")
                wait_until(lambda: app.windows(name="^Horolan tray icon$", visible=True), what="embedded tray icon")
                wait_until(lambda: app.read_data(), what="first tick")
                wait_until(lambda: not app.windows(name="^FormSplash$", visible=True), timeout=8, what="splash closed")
                files = mapped_files(app.pid)
                self.assertFalse([path for path in files if "svg" in path.lower() or "iconengines" in path],
                                 sorted(files))
                self.assertFalse([path for path in files if path.lower().endswith((".ttf", ".otf", ".pfb", ".pcf"))],
                                 sorted(files))
                # The presence option is off: its Wayland module and what that links stay unloaded.
                self.assertFalse([path for path in files if "wayland" in path], sorted(files))
            finally:
                app.stop()


if __name__ == "__main__":
    unittest.main()
