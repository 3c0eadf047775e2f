"""The tray icon in its two forms: embedded in an XEmbed notification area, and
as a StatusNotifierItem over D-Bus (KDE Plasma, GNOME with AppIndicator, the
Xfce panel, swaybar), here with a stand-in watcher on a private session bus;
the watcher coming after the program, going and coming back."""

import json
import os
import select
import signal
import subprocess
import time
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
    """The stand-in watcher, as a panel that starts, and ends (close)."""

    def __init__(self, session, bus):
        env = dict(session.env, DBUS_SESSION_BUS_ADDRESS=bus)
        self.process = subprocess.Popen([WATCHER], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        session.processes.append(self.process)
        self.expect("ready")

    def close(self):
        if not self.process.stdin.closed:
            self.process.stdin.close()
            self.process.wait(10)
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

    def ask(self, command, key=None):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.expect(key or (command if command != "activate" else "activated"))

    def says_nothing(self, seconds):
        """Nothing more is reported for that long (no second icon registers, none goes)."""
        ready, _, _ = select.select([self.process.stdout], [], [], seconds)
        if ready:
            raise AssertionError(f"the watcher said {self.process.stdout.readline().strip()}")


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


def entries(node):
    """Every entry of a menu layout, depth first."""
    for child in node["children"]:
        yield child
        yield from entries(child)


class WatcherComesAndGoesTest(unittest.TestCase):
    """The logon start comes before the panel, and panels are started anew."""

    def start(self, tray=True, data="[init]\nsplash=0\n"):
        self.session = Session(tray=tray)
        self.addCleanup(self.session.close)
        self.bus = start_session_bus(self.session)
        self.app = App(self.session)
        self.addCleanup(self.app.stop)
        with open(self.app.data_file, "w") as f:
            f.write(data)
        self.app.start("hide", extra_env={"DBUS_SESSION_BUS_ADDRESS": self.bus})

    def watcher(self):
        watcher = Watcher(self.session, self.bus)
        self.addCleanup(watcher.close)
        return watcher

    def embedded(self):
        return self.app.windows(name="^Horolan tray icon$", visible=True)

    def main_shown(self):
        return self.app.windows(name="^Horolan$", visible=True)

    def registered(self, watcher):
        return watcher.expect("registered", timeout=15)

    @unittest.skipUnless(WATCHER, "no stand-in watcher built")
    def test_a_watcher_after_the_program_gets_the_icon_and_one_started_anew_gets_it_again(self):
        self.start()
        wait_until(self.embedded, what="the embedded icon while no watcher exists")
        for round in range(2):
            watcher = self.watcher()
            self.registered(watcher)
            wait_until(lambda: not self.app.windows(name="^Horolan tray icon$"),
                       what=f"round {round}: the embedded icon gone once the item is registered")
            # One icon only: Qt's own D-Bus tray does not register beside it.
            watcher.says_nothing(1.5)
            self.assertTrue(watcher.ask("tooltip")["title"])
            watcher.close()
            # No watcher: the embedded icon again, and the window stays hidden in it.
            wait_until(self.embedded, what=f"round {round}: the embedded icon after the watcher ended")
            holds(lambda: not self.main_shown(), 1.0, what=f"round {round}: the window hidden")

    @unittest.skipUnless(WATCHER, "no stand-in watcher built")
    def test_the_menu_its_states_and_the_presses_go_over_dbus(self):
        self.start()
        watcher = self.watcher()
        self.registered(watcher)
        layout = watcher.ask("menu")["layout"]
        self.assertEqual([entry["label"] for entry in layout["children"]], TOP_MENU)
        by_label = {entry["label"]: entry for entry in entries(layout) if entry.get("type") != "separator"}
        separators = [entry for entry in entries(layout) if entry.get("type") == "separator"]
        self.assertEqual(len(separators), 3)  # under Commands, and two in the menu itself
        self.assertEqual(set(by_label["Commands"]), set(by_label["About"]) | {"children-display"})
        for label, entry in by_label.items():
            self.assertTrue(entry["enabled"] and entry["visible"], entry)
            self.assertNotIn("toggle-type", entry, "the menu has no check marks")
            self.assertEqual(entry.get("children-display") == "submenu", bool(entry["children"]), label)
        # The pictures of the menu, as PNG; the entries without one have none.
        pictured = {label for label, entry in by_label.items() if entry.get("icon-png")}
        self.assertEqual(pictured, {"About", "Commands", "Refresh", "Delete All Data", "View/Hide", "Calcul",
                                    "Options", "Statistics", "Help", "What's new", "On line", "Close Window(s)",
                                    "Exit program"})

        # The middle button and the wheel do nothing, as on the embedded icon.
        for method in ("SecondaryActivate", "Scroll"):
            self.assertTrue(watcher.ask(f"call {method}", "called")["ok"], method)
        holds(lambda: not self.main_shown(), 1.0, what="hidden after the middle button and the wheel")
        clicked = watcher.ask("click Show main window", "clicked")
        self.assertTrue(clicked["ok"] and clicked["id"], clicked)
        window = wait_until(self.main_shown, what="main window shown by the menu's entry")[0]
        self.assertTrue(self.session.is_mapped(window))

    @unittest.skipUnless(WATCHER, "no stand-in watcher built")
    def test_a_panel_that_goes_brings_the_hidden_window_back_where_no_other_area_exists(self):
        self.start(tray=False)
        watcher = self.watcher()
        self.registered(watcher)
        wait_until(lambda: self.app.read_data() and "stopdata" in self.app.read_data(), what="first tick")
        # Hidden into the panel: never mapped, or withdrawn (no taskbar entry).
        for window in self.app.windows(name="^Horolan$"):
            self.assertIsNone(self.session.wm_state(window), "withdrawn")
        watcher.close()
        main = self.app.main_window()
        iconic = lambda: self.session.wm_state(main) == "Iconic" and main in self.session.managed_windows()
        wait_until(iconic, what="minimised onto the taskbar once the panel went")
        # A panel that comes back gets the icon; the window stays where the user can reach it.
        self.registered(self.watcher())
        holds(iconic, 1.0, what="still minimised")

    @unittest.skipUnless(WATCHER, "no stand-in watcher built")
    def test_with_the_icon_hidden_by_the_options_no_form_of_it_shows(self):
        self.start(data="[init]\nsplash=0\nshowtray=0\n")
        wait_until(lambda: self.app.read_data() and "stopdata" in self.app.read_data(), what="first tick")
        watcher = self.watcher()
        watcher.says_nothing(2.0)
        self.assertFalse(self.app.windows(name="^Horolan tray icon$"))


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


class MinimizeTogetherTest(AppTestCase):
    """"Minimize" takes every open window of the program with the main window,
    onto the taskbar or into the tray, and any restore brings them all back,
    stacked as they were."""

    def stacking(self, names):
        out = self.session.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False).stdout
        stacked = [int(w.strip().rstrip(","), 16) for w in out.split("#", 1)[-1].split()] if "#" in out else []
        return [names[window] for window in stacked if window in names]

    def iconic(self, window):
        return self.session.wm_state(window) == "Iconic" and not self.session.is_mapped(window)

    def withdrawn(self, window):
        return self.session.wm_state(window) is None and not self.session.is_mapped(window)

    def shown(self, window):
        return self.session.wm_state(window) == "Normal" and self.session.is_mapped(window)

    def test_minimise_and_restore_take_the_open_windows_along(self):
        button = lambda main: self.session.click(main, 361, 14)  # "Minimize", modern only
        manager = lambda main: self.session.run("xdotool", "windowminimize", str(main))
        activate = lambda title: lambda w: self.session.run("xdotool", "windowactivate", str(w[title]))
        icon_click = lambda w: self.session.click(w["icon"], *[v // 2 for v in self.session.geometry(w["icon"])[2:]])
        second_start = lambda w: self.assertEqual(App(self.session, self.app.folder).start().wait_exit(15), 0)
        runs = {  # the two options, where the windows go, and each round's minimise, restore and window in front
            "taskbar, modern": ("0", "1", self.iconic, [(button, activate("Horolan"), "Horolan")]),
            "taskbar, classic": ("0", "0", self.iconic, [(manager, activate("Options"), "Options")]),
            "tray, modern": ("1", "1", self.withdrawn, [(button, icon_click, "Horolan"),
                                                        (manager, second_start, "Horolan")]),
        }
        for run, (minimize, modern, gone, rounds) in runs.items():
            with self.subTest(run):
                with open(self.app.data_file, "w") as f:
                    f.write(f"[init]\nminimize={minimize}\nmodernskin={modern}\nsplash=0\n")
                self.app.start()
                try:
                    self.minimise_and_restore(run, gone, rounds)
                finally:
                    self.app.stop()

    def minimise_and_restore(self, run, gone, rounds):
        main = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        icon = wait_until(lambda: self.app.windows(name="^Horolan tray icon$", visible=True), what="icon")[0]
        wait_until(lambda: self.shown(main), what="main window shown")

        def opened():
            self.session.click(main, 320, 50)  # "Options" in either skin
            try:
                return wait_until(lambda: self.app.windows(name="^Options$", visible=True), timeout=3)
            except AssertionError:
                return None

        options = wait_until(opened, what="options window")[0]
        # Aside, so that the main window's own minimise button is in reach.
        self.session.run("xdotool", "windowmove", str(options), "0", "30")
        wait_until(lambda: self.session.geometry(options)[0] < 5, what="options moved")
        windows = {"Horolan": main, "Options": options, "icon": icon}
        names = {main: "Horolan", options: "Options"}
        for round, (minimise, restore, front) in enumerate(rounds):
            self.session.focus(main)
            wait_until(lambda: self.stacking(names) == ["Options", "Horolan"], what="the main window on top")
            minimise(main)
            for window, title in names.items():
                wait_until(lambda: gone(window), what=f"{run} {round}: {title} gone")
            restore(windows)
            for window, title in names.items():
                wait_until(lambda: self.shown(window), timeout=10, what=f"{run} {round}: {title} back")
            # The one brought back in front, with the focus; the other under it.
            order = [title for title in names.values() if title != front] + [front]
            wait_until(lambda: self.stacking(names) == order, timeout=5, what=f"{run} {round}: stacked")
            wait_until(lambda: self.session.active(windows[front]), timeout=5, what=f"{run} {round}: focus")
            time.sleep(0.3)  # drawn
            folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
            self.session.screenshot(os.path.join(folder, f"back-together-{run.replace(', ', '-')}-{round}.png"))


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
