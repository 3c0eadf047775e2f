"""The real desktops, each started headless in a private session of its own:
its own runtime folder, home and session bus, and for GNOME Shell a system bus
of its own too. The program runs in it as a user would run it there."""

import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time

from desktop import WAIT, WAYLAND_MODULE, App, Session, StandIn, read_first_line, wait_until, write_bus_config

WIDTH, HEIGHT = 1280, 800
TOP_BAR = 32  # GNOME Shell's, in pixels


class ShellSession(Session):
    """What every shell's session has; the X-side helpers of the desktop tests' Session work on
    its XWayland display once `display` is known. user: run everything as that user (sway refuses
    root)."""

    def __init__(self, user=None):
        self.processes = []
        self.user = pwd.getpwnam(user) if user and os.getuid() == 0 else None
        self.root = tempfile.mkdtemp(prefix="horolan-shell-")
        self.runtime = os.path.join(self.root, "run")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home, 0o700)
        if self.user:
            os.chmod(self.root, 0o755)
            for folder in (self.runtime, self.home):
                os.chown(folder, self.user.pw_uid, self.user.pw_gid)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "LC_ALL": "C.UTF-8",
        }
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
            self.start()
        except BaseException:
            self.close()
            raise

    def start(self):
        raise NotImplementedError

    def shape(self, window):
        # The test's own X connection needs the shell's authority file.
        if "XAUTHORITY" in self.env:
            os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
        return super().shape(window)

    def popen(self, command, env=None, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        if self.user:
            kwargs.update(user=self.user.pw_uid, group=self.user.pw_gid, extra_groups=[])
        process = subprocess.Popen(command, env=env or self.env, **kwargs)
        self.processes.append(process)
        return process

    def run(self, *command, check=True, timeout=WAIT):
        extra = dict(user=self.user.pw_uid, group=self.user.pw_gid, extra_groups=[]) if self.user else {}
        return subprocess.run(list(command), env=self.env, capture_output=True, text=True, check=check,
                              timeout=timeout, **extra)

    def start_bus(self):
        folder = tempfile.mkdtemp(prefix="bus-", dir=self.root)
        if self.user:
            os.chown(folder, self.user.pw_uid, self.user.pw_gid)
        config = write_bus_config(folder)
        read_fd, write_fd = os.pipe()
        self.popen(["dbus-daemon", "--nofork", f"--config-file={config}", f"--print-address={write_fd}"],
                   pass_fds=(write_fd,))
        os.close(write_fd)
        return read_first_line(read_fd, what="dbus-daemon's address")

    def owned(self, name):
        """Whether the name has an owner on the session bus."""
        out = self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}",
                       check=False).stdout
        return "boolean true" in out

    def log(self, name):
        return open(os.path.join(self.root, name), "ab")

    def read_log(self, name):
        try:
            with open(os.path.join(self.root, name), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def session_script(self):
        """A session for the shell to start, which writes the environment the shell gives it
        (DISPLAY, WAYLAND_DISPLAY, SWAYSOCK) to a file: its command and that file."""
        written = os.path.join(self.root, "session.env")
        script = os.path.join(self.root, "session.sh")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nenv > {written}.part && mv {written}.part {written} && exec sleep infinity\n")
        os.chmod(script, 0o755)
        return script, written

    def read_env_file(self, written):
        wait_until(lambda: os.path.exists(written), what="the shell's session to start")
        with open(written) as f:
            return dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)


class ShellApp(App):
    """The real binary in a folder of its own, started in the shell's session (as its user)."""

    def __init__(self, session):
        super().__init__(session)
        # As installed: the Wayland idle notifications' module beside the binary.
        shutil.copy2(WAYLAND_MODULE, self.folder)
        if session.user:
            for path in (self.folder, self.binary):
                os.chown(path, session.user.pw_uid, session.user.pw_gid)
            self.data_file = os.path.join(self.folder, session.user.pw_name + ".ini")

    def write_data(self, text):
        with open(self.data_file, "w") as f:
            f.write(text)
        if self.session.user:
            os.chown(self.data_file, self.session.user.pw_uid, self.session.user.pw_gid)

    def start(self, *args, extra_env=None):
        env = dict(self.session.env, **(extra_env or {}))
        self.log = open(os.path.join(self.folder, "output.log"), "ab")
        extra = {}
        if self.session.user:
            extra = dict(user=self.session.user.pw_uid, group=self.session.user.pw_gid, extra_groups=[])
        self.process = subprocess.Popen([self.binary, *args], env=env, stdout=self.log, stderr=self.log,
                                        start_new_session=True, **extra)
        return self

    def output(self):
        with open(os.path.join(self.folder, "output.log"), errors="replace") as f:
            return f.read()


class GnomeShell(ShellSession):
    """GNOME Shell 43 on a virtual monitor, Wayland with XWayland. It needs a system bus (its login
    manager); the AppIndicator extension is on, or off until set_appindicator."""

    EXTENSION = "ubuntu-appindicators@ubuntu.com"

    def __init__(self, appindicator=True):
        self.appindicator = appindicator
        super().__init__()

    def start(self):
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.start_bus()
        self.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        # The bus activates no dconf service: the settings in a file of the session's home.
        self.env["GSETTINGS_BACKEND"] = "keyfile"
        if self.appindicator:
            self.run("gnome-extensions", "enable", self.EXTENSION, check=False)
        with self.log("gnome-shell.log") as log:
            self.shell = self.popen(["gnome-shell", "--headless", "--virtual-monitor", f"{WIDTH}x{HEIGHT}",
                                     "--wayland"], stdout=log, stderr=log)
        found = wait_until(self._displays, what="GNOME Shell's displays")
        self.display, self.env["WAYLAND_DISPLAY"] = found
        self.env["DISPLAY"] = self.display
        self.env["XAUTHORITY"] = wait_until(self._xauthority, what="XWayland's authority file")
        wait_until(lambda: self.owned("org.gnome.Shell") and self.owned("org.gnome.Mutter.IdleMonitor"),
                   what="GNOME Shell on the bus")
        wait_until(lambda: "GNOME Shell started" in self.read_log("gnome-shell.log"), what="GNOME Shell's start")

    def set_appindicator(self, on):
        """The extension (its StatusNotifierWatcher and host) turned on or off in the running shell."""
        self.run("gnome-extensions", "enable" if on else "disable", self.EXTENSION)
        wait_until(lambda: self.owned(WATCHER) == on, what=f"the extension's watcher {'there' if on else 'gone'}")

    def icon_in_top_bar(self):
        """Whether the program's green clock stands in the top bar (the screen taken by gnome-screenshot)."""
        png, ppm = os.path.join(self.root, "shot.png"), os.path.join(self.root, "shot.ppm")
        if self.run("gnome-screenshot", "-f", png, check=False).returncode != 0:
            return False
        subprocess.run(["convert", png, "-crop", f"{WIDTH}x{TOP_BAR}+0+0", ppm], check=True)
        picture = Picture(ppm, "gnome-top-bar.png")
        return any(g > 120 and r < 100 and b < 100 for r, g, b in
                   (picture.pixel(x, y) for y in range(picture.height) for x in range(picture.width)))

    def _xauthority(self):
        found = [name for name in os.listdir(self.runtime) if name.startswith(".mutter-Xwaylandauth.")]
        return os.path.join(self.runtime, found[0]) if found else None

    def _displays(self):
        if self.shell.poll() is not None:
            raise AssertionError(f"gnome-shell ended: {self.read_log('gnome-shell.log')[-3000:]}")
        said = self.read_log("gnome-shell.log")
        x11 = re.search(r"Using public X11 display (:\d+)", said)
        wayland = re.search(r"Using Wayland display name '([^']+)'", said)
        return (x11.group(1), wayland.group(1)) if x11 and wayland else None

    def close(self):
        super().close()
        # Left behind by a shell that died at its start: the next would start without extensions.
        shutil.rmtree(os.path.join(self.runtime, "gnome-shell-disable-extensions"), ignore_errors=True)


HERE = os.path.dirname(os.path.abspath(__file__))
WATCHER = "org.kde.StatusNotifierWatcher"


def gdbus(session, *args, check=True, timeout=WAIT):
    return session.run("gdbus", "call", "--session", *args, check=check, timeout=timeout).stdout


class TrayItem:
    """The program's StatusNotifierItem as the shell's own watcher knows it, and its menu as a
    host reads it over com.canonical.dbusmenu."""

    def __init__(self, session, app):
        self.session = session
        self.service = f"org.kde.StatusNotifierItem-{app.process.pid}-0"

    def registered_items(self):
        out = gdbus(self.session, "--dest", WATCHER, "--object-path", "/StatusNotifierWatcher", "--method",
                    "org.freedesktop.DBus.Properties.Get", WATCHER, "RegisteredStatusNotifierItems", check=False)
        return re.findall(r"'([^']+)'", out)

    def registered(self):
        """Whether the watcher holds the item: under its name or its connection's, as each watcher keeps it."""
        owner = re.findall(r"'([^']+)'", gdbus(self.session, "--dest", "org.freedesktop.DBus", "--object-path",
                                               "/org/freedesktop/DBus", "--method",
                                               "org.freedesktop.DBus.GetNameOwner", self.service, check=False))
        names = [self.service] + owner
        return any(entry.split("/")[0] in names for entry in self.registered_items())

    def menu_path(self):
        out = gdbus(self.session, "--dest", self.service, "--object-path", "/StatusNotifierItem", "--method",
                    "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "Menu")
        return re.search(r"objectpath '([^']+)'", out).group(1)

    def menu(self):
        """The top entries of the menu as (id, label), separators with an empty label."""
        out = gdbus(self.session, "--dest", self.service, "--object-path", self.menu_path(), "--method",
                    "com.canonical.dbusmenu.GetLayout", "0", "1", "[]")
        # Each child: <(id, {properties}, [])>
        return [(int(number), (re.search(r"'label': <(['\"])(.*?)\1>", props) or [None, None, ""])[2])
                for number, props in re.findall(r"<\((\d+), \{(.*?)\}, @?a?v? ?\[\]\)>", out)]

    def click(self, label):
        """The menu's entry clicked, as the host's menu does it."""
        number = next(number for number, text in self.menu() if text == label)
        gdbus(self.session, "--dest", self.service, "--object-path", self.menu_path(), "--method",
              "com.canonical.dbusmenu.Event", str(number), "clicked", "<0>", "0")


def remote_input(session):
    """Input through Mutter's RemoteDesktop API (remote_input.py, with the system's python3-dbus)."""
    return StandIn(session, "remote_input.py", {},
                   command=["/usr/bin/python3", "-B", os.path.join(HERE, "remote_input.py")])


class Picture:
    """A screenshot as a binary PPM, kept as a PNG in HOROLAN_SHOTS when that is set."""

    def __init__(self, path, name):
        with open(path, "rb") as f:
            data = f.read()
        magic, width, height, depth, self.pixels = data.split(maxsplit=4)
        assert magic == b"P6" and depth == b"255", path
        self.width, self.height = int(width), int(height)
        self.pixels = self.pixels[:self.width * self.height * 3]
        shots = os.environ.get("HOROLAN_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            subprocess.run(["convert", path, os.path.join(shots, name)], check=True)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def box(self, background):
        """The bounding box (x, y, w, h) of what differs from the background colour."""
        xs, ys = [], []
        for y in range(self.height):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(self.width):
                if tuple(row[x * 3:x * 3 + 3]) != background:
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs else None


# The modern main window's points outside its outline, and inside it.
OUTSIDE = ((0, 0), (2, 2), (50, 12), (371, 7), (399, 2))
INSIDE = ((200, 80), (0, 100), (399, 144))


def outline_seen(test, picture, fail=True):
    """The modern main window (400 x 145) stands on the screen with its outline: the desktop
    shows through outside it. Returns the picture, or None where fail is false and it does not."""
    background = picture.pixel(picture.width - 1, picture.height - 1)
    box = picture.box(background)
    found = box is not None and box[2:] == (400, 145)
    if found:
        left, top = box[:2]
        found = all(picture.pixel(left + x, top + y) == background for x, y in OUTSIDE) and \
            all(picture.pixel(left + x, top + y) != background for x, y in INSIDE)
    if not found and fail:
        test.fail(f"no modern outline on the screen: what differs from the desktop is {box}")
    return picture if found else None


class KWin(ShellSession):
    """KWin 5.27 on a virtual output with XWayland; a copy of the binary, as the installed one's file
    capability is refused in a sandbox. Fake input and screenshots are allowed to any client."""

    def start(self):
        self.env.update(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1", KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                        XDG_CURRENT_DESKTOP="KDE", QT_QPA_PLATFORM="offscreen")
        binary = os.path.join(self.root, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland") or "/usr/bin/kwin_wayland", binary)
        script, written = self.session_script()
        with self.log("kwin.log") as log:
            self.kwin = self.popen([binary, "--virtual", "--xwayland", "--width", str(WIDTH), "--height",
                                    str(HEIGHT), "--socket", "wayland-horolan", "--exit-with-session", script],
                                   stdout=log, stderr=log)
        given = self.read_env_file(written)
        del self.env["QT_QPA_PLATFORM"]  # KWin's own, not the program's
        self.display = self.env["DISPLAY"] = given["DISPLAY"]
        self.env["WAYLAND_DISPLAY"] = given["WAYLAND_DISPLAY"]

    def screenshot_picture(self, name):
        path = os.path.join(self.root, "shot.ppm")
        self.run("/usr/bin/python3", "-B", os.path.join(HERE, "kwin_screenshot.py"), path)
        return Picture(path, name)

    def start_kded(self):
        """kded5, whose statusnotifierwatcher module is Plasma's watcher."""
        with self.log("kded.log") as log:
            self.popen(["kded5"], env=dict(self.env, QT_QPA_PLATFORM="offscreen"), stdout=log, stderr=log)
        wait_until(lambda: self.owned("org.kde.kded5"), what="kded5 on the bus")

    def set_watcher(self, on):
        """kded5's watcher module loaded or unloaded. kded5 answers late at its start (some 25 s
        here): the answer is waited for longer than the bus's default."""
        gdbus(self, "--timeout", str(int(2 * WAIT)), "--dest", "org.kde.kded5", "--object-path", "/kded", "--method",
              f"org.kde.kded5.{'loadModule' if on else 'unloadModule'}", "statusnotifierwatcher",
              timeout=2 * WAIT + 5)
        wait_until(lambda: self.owned(WATCHER) == on, what=f"kded5's watcher {'there' if on else 'gone'}")

    def fake_input(self):
        return StandIn(self, "fake-input", {}, command=[os.environ["HOROLAN_FAKE_INPUT"]])


class Sway(ShellSession):
    """sway 1.7 on a headless output, as an ordinary user: it refuses root. bar: swaybar with a tray,
    its own StatusNotifierWatcher and host."""

    def __init__(self, bar=False):
        self.bar = bar
        super().__init__(user="nobody")

    def start(self):
        self.env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", XDG_CURRENT_DESKTOP="sway")
        self.config = os.path.join(self.root, "sway.conf")
        self.script, written = self.session_script()
        self.write_config()
        if self.user:
            os.chown(self.root, self.user.pw_uid, self.user.pw_gid)
        with self.log("sway.log") as log:
            self.popen(["sway", "-c", self.config], stdout=log, stderr=log)
        given = self.read_env_file(written)
        self.env["WAYLAND_DISPLAY"] = given["WAYLAND_DISPLAY"]
        self.env["SWAYSOCK"] = given["SWAYSOCK"]
        if self.bar:
            wait_until(lambda: self.owned(WATCHER), what="swaybar's StatusNotifierWatcher")

    def write_config(self):
        # exec runs at the first reading only, not at a reload.
        with open(self.config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {WIDTH}x{HEIGHT}\n"
                    f"exec {self.script}\n"
                    + ("bar {\n  tray_output *\n}\n" if self.bar else ""))
        os.chmod(self.config, 0o644)

    def set_bar(self, on):
        """swaybar started, or ended, as a user's new configuration does it."""
        self.bar = on
        self.write_config()
        self.run("swaymsg", "reload")
        wait_until(lambda: self.owned(WATCHER) == on, what=f"swaybar's watcher {'there' if on else 'gone'}")

    def tree(self):
        import json
        return json.loads(self.run("swaymsg", "-t", "get_tree").stdout)

    def windows(self):
        """Every application window sway manages: its app_id, title and rectangle."""
        found = []

        def walk(node):
            if node.get("app_id") is not None or node.get("window_properties"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.tree())
        return found

    def screenshot_picture(self, name):
        path = os.path.join(self.root, "shot.ppm")
        self.run("grim", "-t", "ppm", path)
        return Picture(path, name)

AWAY = 100  # seconds without input: past the minute's threshold with room for a shell's own delay
SLACK = 15  # seconds: a tick's cut, the shell's reaction and the polling


def count_only_the_time_in_use(test, session, give_input, extra_env=None):
    """The program, started at logon ("hide") with "Count only the time in use" and a minute's
    threshold, in real time: 20 s of input, AWAY s without, 20 s of input again, then its end.
    The stretch without input is left out, the rest counts."""
    app = ShellApp(session)
    test.addCleanup(app.stop)
    app.write_data("[init]\ncount_presence=1\naway_minutes=1\n")
    give_input()
    # In real time the first tick comes a minute after the start: counted from the start instead.
    started = time.monotonic()
    app.start("hide", extra_env={"LC_ALL": "de_DE.UTF-8", **(extra_env or {})})  # stored_hours' dates

    def use(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            give_input()
            time.sleep(1)

    use(20)
    quiet = time.monotonic()
    time.sleep(AWAY)
    resumed = time.monotonic()
    use(20)
    ran = time.monotonic() - started
    app.signal()
    app.wait_exit()
    booked = (app.stored_hours() or 0) * 3600
    away = resumed - quiet
    test.assertAlmostEqual(booked, ran - away, delta=SLACK, msg=f"booked {booked:.0f} s of {ran:.0f} s, "
                           f"{away:.0f} s without input; the program said:\n{app.output()[-2000:]}")
    return app
