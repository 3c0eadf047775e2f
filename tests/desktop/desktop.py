"""A real X session for one test: Xvfb, openbox and a notification-area host
(trayer), with a private runtime folder, and the real binary copied into a
temporary folder so that its data file lives beside it."""

import ctypes
import ctypes.util
import datetime
import getpass
import os
import shutil
import signal
import subprocess
import select
import tempfile
import threading
import unittest
import time

BINARY = os.environ.get("HOROLAN_BINARY", "")
# The module a copy loads from beside it for Wayland's idle notifications; not copied unless asked for.
WAYLAND_MODULE = os.path.join(os.path.dirname(BINARY), "horolan-wayland-idle.so")

# A loaded machine (CI, many sessions side by side) may take this long to map
# a window; a condition that holds ends the wait at once.
WAIT = 60.0

def faketime_env(clock):
    """libfaketime in the process itself, not through the faketime wrapper, which forks: a signal
    then reaches the program, and ending it ends the program."""
    return {"LD_PRELOAD": "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "FAKETIME": clock,
            "FAKETIME_NO_CACHE": "1"}


def clock_from_noon(speed):
    """A program's clock at speed from noon of today, as libfaketime's FAKETIME, and that day. From
    the wall clock's time, a clock ten times as fast started in the hour before midnight passes it,
    and the time a test waits for is booked to the next day."""
    day = datetime.date.today()
    return f"@{day:%Y-%m-%d} 12:00:00 x{speed}", day


def wait_until(predicate, timeout=WAIT, interval=0.05, what="condition"):
    """Polls predicate until it returns a true value; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def read_line(stream, timeout=WAIT, what="a line"):
    """The next line of a pipe, read within the timeout (its buffer may hold it already)."""
    result = []
    reader = threading.Thread(target=lambda: result.append(stream.readline()), daemon=True)
    reader.start()
    reader.join(timeout)
    if not result:
        raise AssertionError(f"timed out after {timeout} s waiting for {what}")
    return result[0]


def read_first_line(fd, timeout=WAIT, what="a line"):
    """The first line written to a raw pipe, as Xvfb and dbus-daemon announce themselves."""
    deadline = time.monotonic() + timeout
    data = b""
    with os.fdopen(fd, "rb", buffering=0) as pipe:
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([pipe], [], [], left)[0]:
                raise RuntimeError(f"timed out after {timeout} s waiting for {what}")
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError(f"{what}: the pipe closed first")
            data += chunk
    return data.decode().strip()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _ConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("xconfigure", _ConfigureEvent), ("pad", ctypes.c_long * 24)]


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class XDisplay:
    """A connection of the test's own to the X server, for what the command-line
    tools do not offer: the SHAPE rectangles and window-manager requests."""

    def __init__(self, name):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.xext = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xext"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XGetSelectionOwner.restype = ctypes.c_ulong
        self.x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]
        self.x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                             ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        self.x11.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xext.XShapeGetRectangles.restype = ctypes.POINTER(_Rectangle)
        self.xext.XShapeGetRectangles.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                                  ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self.display = self.x11.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + name)

    def atom(self, name):
        return self.x11.XInternAtom(self.display, name.encode(), 0)

    def send_wm_state(self, window, on, *states):
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.atom("_NET_WM_STATE")
        event.xclient.format = 32
        names = [self.atom(state) for state in states] + [0, 0]
        event.xclient.data[:] = [1 if on else 0, names[0], names[1], 1, 0]  # 1: a normal application
        substructure = (1 << 19) | (1 << 20)  # notify and redirect
        self.x11.XSendEvent(self.display, self.x11.XDefaultRootWindow(self.display), 0, substructure,
                            ctypes.byref(event))
        self.x11.XFlush(self.display)

    def tell_place(self, window, x, y, width, height):
        """Tells the window it stands at (x, y), as a window manager does after moving its frame
        (a sent ConfigureNotify), whether it is true or not."""
        event = _Event()
        event.xconfigure.type = 22  # ConfigureNotify
        event.xconfigure.event = event.xconfigure.window = window
        event.xconfigure.x, event.xconfigure.y = x, y
        event.xconfigure.width, event.xconfigure.height = width, height
        self.x11.XSendEvent(self.display, window, 0, 1 << 17, ctypes.byref(event))  # StructureNotify
        self.x11.XFlush(self.display)

    def map_new_window(self):
        """A small top-level window of this connection, mapped: it lives as long as the connection."""
        window = self.x11.XCreateSimpleWindow(self.display, self.x11.XDefaultRootWindow(self.display),
                                              0, 0, 16, 16, 0, 0, 0)
        self.x11.XMapWindow(self.display, window)
        self.x11.XFlush(self.display)
        return window

    def destroy_window(self, window):
        self.x11.XDestroyWindow(self.display, window)
        self.x11.XFlush(self.display)

    def touch_root(self, name):
        """Sets a property on the root window: an event for whoever watches the root's properties."""
        root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XChangeProperty(self.display, root, self.atom(name), 31, 8, 0, b"1", 1)  # STRING, replace
        self.x11.XFlush(self.display)

    def delete_root_property(self, name):
        self.x11.XDeleteProperty(self.display, self.x11.XDefaultRootWindow(self.display), self.atom(name))
        self.x11.XFlush(self.display)

    def selection_owner(self, selection):
        return self.x11.XGetSelectionOwner(self.display, self.atom(selection))

    def shape_rectangles(self, window):
        count, ordering = ctypes.c_int(0), ctypes.c_int(0)
        rectangles = self.xext.XShapeGetRectangles(self.display, window, 0,  # the bounding shape
                                                   ctypes.byref(count), ctypes.byref(ordering))
        found = [(r.x, r.y, r.width, r.height) for r in rectangles[:count.value]] if rectangles else []
        if rectangles:
            self.x11.XFree(rectangles)
        return found

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x11.XCloseDisplay(self.display)


def settled(read, timeout=WAIT, interval=0.1, what="a settled value"):
    """What read() gives once two reads in a row agree: a window's pixels once
    its paints have landed, its place once it has stopped moving."""
    last = [read()]

    def same():
        now = read()
        agreed = now == last[0]
        last[0] = now
        return agreed

    wait_until(same, timeout, interval, what)
    return last[0]


def write_bus_config(folder):
    """A dbus-daemon's configuration in folder, for a bus that listens there and anyone may use; its path."""
    config = os.path.join(folder, "bus.conf")
    with open(config, "w") as f:
        f.write(f"""<busconfig><type>custom</type><listen>unix:dir={folder}</listen>
<auth>EXTERNAL</auth><policy context="default"><allow user="*"/><allow own="*"/>
<allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/></policy></busconfig>""")
    return config


def holds(predicate, duration=1.0, interval=0.05, what="condition"):
    """Polls predicate for the whole duration; fails at the first false value."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not predicate():
            raise AssertionError(f"{what} no longer held")
        time.sleep(interval)


class Session:
    """Xvfb + openbox (+ trayer) on a display of its own."""

    def __init__(self, tray=True, width=1024, height=768, panel_strut=False, faketime=None):
        """panel_strut: the notification-area host reserves its strip at the top
        edge, as a desktop panel does, so that the work area is smaller than the
        screen. faketime: the X server runs at that speed (libfaketime's
        FAKETIME), so that its idle time agrees with a program run so."""
        self.root = tempfile.mkdtemp(prefix="horolan-desktop-")
        self.runtime = os.path.join(self.root, "run")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home, 0o700)
        self.processes = []
        read_fd, write_fd = os.pipe()
        # With faketime the server's own clock runs at the program's speed: its idle time then agrees.
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(os.environ, **faketime_env(faketime)) if faketime else None)
        os.close(write_fd)
        self.processes.append(xvfb)
        self.display = ":" + read_first_line(read_fd, what="Xvfb's display number")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_DIRS": os.path.join(self.root, "xdg"),
            "QT_QPA_PLATFORM": "xcb",
            "LC_ALL": "C.UTF-8",
        }
        try:
            self.start_window_manager()
            self.wait_for_window_manager()
            self.tray = None
            if tray:
                self.start_tray(panel_strut)
        except BaseException:
            self.close()  # a test whose set-up failed has no tear-down to end them
            raise

    def start_window_manager(self, starts=3):
        """openbox, started again when it has not claimed the screen within its share of the wait:
        one start in some thousands, 8 sessions side by side, never did. What it said goes to a
        log in the session's folder, quoted with whether Xvfb still runs if no start did."""
        log_name = os.path.join(self.root, "openbox.log")
        for _ in range(starts):
            with open(log_name, "ab") as log:
                openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=log)
            self.processes.append(openbox)
            try:
                wait_until(self.window_manager_running, timeout=WAIT / starts, what="openbox")
                return
            except AssertionError:
                if openbox.poll() is None:
                    openbox.kill()
                openbox.wait()
                with open(log_name, "ab") as log:
                    log.write(f"--- no claim on the screen; ended with {openbox.returncode}\n".encode())
        xvfb = self.processes[0].poll()
        with open(log_name, errors="replace") as log:
            said = log.read()[-2000:]
        raise AssertionError(f"openbox did not claim the screen in {starts} starts; Xvfb "
                             f"{'running' if xvfb is None else f'ended with {xvfb}'}; openbox said:\n{said}")

    def start_tray(self, panel_strut=False):
        """The notification-area host (trayer), also into a session that runs without one."""
        self._start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                     "--heighttype", "pixel", "--height", "24", "--SetDockType", "true", "--transparent", "false",
                     "--SetPartialStrut", "true" if panel_strut else "false"])
        self.tray = wait_until(lambda: self.find_windows(class_name="trayer"), what="trayer")[0]
        # Ready once it owns the XEmbed selection that programs look for.
        wait_until(self.tray_selection_owner, what="tray selection owner")

    def tray_selection_owner(self):
        """The window that owns the notification-area selection of screen 0, or 0."""
        try:
            with XDisplay(self.display) as x:
                return x.selection_owner("_NET_SYSTEM_TRAY_S0")
        except RuntimeError:
            return 0

    def start_bus(self):
        """A dbus-daemon of this session's own that anyone may use; its address."""
        folder = tempfile.mkdtemp(prefix="bus-", dir=self.root)
        config = write_bus_config(folder)
        read_fd, write_fd = os.pipe()
        daemon = subprocess.Popen(["dbus-daemon", "--nofork", f"--config-file={config}",
                                   f"--print-address={write_fd}"], pass_fds=(write_fd,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(daemon)
        return read_first_line(read_fd, what="dbus-daemon's address")

    def _start(self, command):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def run(self, *command, check=True, timeout=WAIT):
        return subprocess.run(list(command), env=self.env, capture_output=True, text=True, check=check,
                              timeout=timeout)

    def window_manager_running(self):
        out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).stdout
        return "window id" in out

    def wait_for_window_manager(self):
        """Returns once openbox manages windows, not merely once it has claimed the screen.
        On a loaded machine openbox may finish its start with a window's map request
        read but not handled, and then sleeps until some other event comes: the
        window stays unmapped for good. So a window of our own must be managed
        first, and while it is not, a property change on the root wakes openbox."""
        wait_until(self.window_manager_running, what="openbox")
        wake = "_HOROLAN_TEST_WAKE"
        with XDisplay(self.display) as x:
            probe = x.map_new_window()

            def managed():
                if probe in self.managed_windows():
                    return True
                x.touch_root(wake)
                return False

            wait_until(managed, interval=0.1, what="openbox to manage a window")
            x.destroy_window(probe)
            x.delete_root_property(wake)
        wait_until(lambda: probe not in self.managed_windows(), what="openbox to let its first window go")

    def find_windows(self, name=None, class_name=None, pid=None, visible=False):
        command = ["xdotool", "search", "--all"]  # every condition, not any of them
        if visible:
            command.append("--onlyvisible")
        if pid is not None:
            command += ["--pid", str(pid)]
        if name is not None:
            command += ["--name", name]
        elif class_name is not None:
            command += ["--class", class_name]
        else:
            command += ["--name", "."]
        result = self.run(*command, check=False)
        return [int(w) for w in result.stdout.split()]

    def window_info(self, window):
        """xwininfo's fields of one window as a dict (absolute position, size, map state)."""
        out = self.run("xwininfo", "-id", str(window), check=False).stdout
        info = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                info[key.strip()] = value.strip()
        return info

    def is_mapped(self, window):
        return self.window_info(window).get("Map State") == "IsViewable"

    def geometry(self, window):
        info = self.window_info(window)
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                int(info["Width"]), int(info["Height"]))

    def screen_size(self):
        info = self.window_info(self.root_window())
        return int(info["Width"]), int(info["Height"])

    def work_area(self):
        """The window manager's work area (x, y, w, h): the screen less the panels."""
        out = self.run("xprop", "-root", "_NET_WORKAREA", check=False).stdout
        return tuple(int(v) for v in out.split("=")[1].split(",")[:4]) if "=" in out else None

    def root_window(self):
        out = self.run("xwininfo", "-root", check=False).stdout
        for line in out.splitlines():
            if "Window id:" in line:
                return int(line.split("Window id:")[1].split()[0], 16)
        raise RuntimeError("no root window")

    def tray_children(self):
        """Windows embedded in the notification-area host."""
        if self.tray is None:
            return []
        out = self.run("xwininfo", "-children", "-id", str(self.tray), check=False).stdout
        return [line for line in out.splitlines() if line.strip().startswith("0x")]

    def screenshot(self, path, window=None):
        target = "root" if window is None else str(window)
        self.run("import", "-window", target, path)
        return path

    def settled_screenshot(self, path, window=None, timeout=WAIT):
        """A screenshot once two in a row show the same pixels: the last paint has landed."""
        def pixels():
            self.screenshot(path, window)
            return self.run("identify", "-format", "%#", path, check=False).stdout  # a hash of the pixels

        settled(pixels, timeout, what="the window's paints landed")
        return path

    def active(self, window):
        return self.run("xdotool", "getactivewindow", check=False).stdout.strip() == str(window)

    def focus(self, window, timeout=WAIT):
        """Activates the window, asking again until the window manager has done it."""
        def asked():
            self.run("xdotool", "windowactivate", str(window), check=False)
            self.run("xdotool", "windowfocus", str(window), check=False)
            try:
                return wait_until(lambda: self.active(window), timeout=2, what="focus")
            except AssertionError:
                return False

        wait_until(asked, timeout=timeout, what=f"focus on window {window}")

    def key(self, window, *keys):
        """Focuses the window and types the keys through XTEST, as a user would."""
        self.focus(window)
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def answer(self, dialog, *keys, timeout=WAIT):
        """Answers a box or dialog with the keys, again and again until it is gone:
        on a loaded desktop a key may come before the box takes it. dialog is
        its window, or a function that finds it (a list, empty once it is gone).
        The keys go only to the box while it is the active window."""
        find = dialog if callable(dialog) else (lambda: [dialog] if self.is_mapped(dialog) else [])
        deadline = time.monotonic() + timeout
        while windows := find():
            if time.monotonic() > deadline:
                raise AssertionError(f"window {windows[0]} still up after {timeout} s of answering {keys}")
            try:
                self.focus(windows[0], timeout=5)
            except AssertionError:
                continue  # gone meanwhile, or the window manager is slow: look again
            self.run("xdotool", "key", "--clearmodifiers", *keys)
            try:
                wait_until(lambda: windows[0] not in find(), timeout=5, what="the box to go")
            except AssertionError:
                pass

    def wm_state(self, window):
        """The ICCCM state the window manager gives the window: "Normal", "Iconic", or None when withdrawn."""
        out = self.run("xprop", "-id", str(window), "WM_STATE", check=False).stdout
        for line in out.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def managed_windows(self):
        """The windows in the window manager's list (_NET_CLIENT_LIST)."""
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST", check=False).stdout
        return [int(w.strip().rstrip(","), 16) for w in out.split("#", 1)[-1].split()] if "#" in out else []

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) inside the window."""
        self.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", str(button))

    def set_maximized(self, window, on=True):
        """Asks the window manager to maximise the window (or to end it), as its
        title bar's button does: the EWMH request to the root window."""
        with XDisplay(self.display) as x:
            x.send_wm_state(window, on, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")

    def shape(self, window):
        """The window's bounding outline as the X server holds it: its
        rectangles (x, y, w, h) in the window's own coordinates. An unshaped
        window gives its own rectangle only."""
        with XDisplay(self.display) as x:
            return x.shape_rectangles(window)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class StandIn:
    """A stand-in service of this folder (fake_logind.py, ...) on a bus of the session's, cued on its
    stdin, reporting on its stdout; it has said "ready" when this returns. command: a built one's
    command line instead of the script."""

    def __init__(self, session, script, bus_env, command=None):
        self.process = subprocess.Popen(
            command or ["/usr/bin/python3", "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)), script)],
            env=dict(session.env, **bus_env), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.script = script
        session.processes.append(self.process)
        if self.heard() != "ready":
            raise RuntimeError(f"{script} did not start")

    def tell(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def heard(self):
        return read_line(self.process.stdout, what=f"a report of {self.script}").strip()

    def cue(self, command):
        """Tells it and waits until it reports that command done."""
        self.tell(command)
        wait_until(lambda: self.heard() == command, what=command)

    def close(self):
        self.process.stdin.close()
        self.process.stdout.close()


class App:
    """The real binary, copied into a temporary folder of its own."""

    def __init__(self, session, folder=None, binary=BINARY):
        self.session = session
        self.folder = folder or tempfile.mkdtemp(prefix="app-", dir=session.root)
        self.binary = os.path.join(self.folder, "horolan")
        if not os.path.exists(self.binary):
            shutil.copy2(binary, self.binary)
        self.data_file = os.path.join(self.folder, getpass.getuser() + ".ini")
        self.process = None

    def start(self, *args, locale="C.UTF-8", faketime=None, extra_env=None, wrapper=()):
        """faketime: the program's clock (e.g. "+0 x10": ten times the speed), by libfaketime's
        preload in the program itself. wrapper: a command the program runs under (a profiler,
        which does not run beside the preload); faketime's own wrapper then goes outside it."""
        env = dict(self.session.env)
        env["LC_ALL"] = locale
        command = [*wrapper, self.binary, *args]
        if faketime and wrapper:
            command = ["faketime", "-f", faketime, *command]
        elif faketime:
            # Not through faketime's wrapper: it names its semaphore by its own pid and leaves it behind
            # when it is killed, and a later wrapper given that pid again ends at once ("sem_open: File
            # exists").
            env.update(faketime_env(faketime))
        if extra_env:
            env.update(extra_env)
        self.log = open(os.path.join(self.folder, "output.log"), "ab")
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=self.log,
                                        start_new_session=True)
        return self

    @property
    def pid(self):
        return self.process.pid

    def program_pid(self, timeout=WAIT):
        """The program's own process: faketime and wrappers (valgrind) run it as a
        child; the deepest process that names the binary is the program."""
        def find():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with status {self.process.returncode} before it was found")
            found, pending = None, [self.process.pid]
            while pending:
                pid = pending.pop(0)
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        names = os.fsencode(self.binary) in f.read().split(b"\0")
                    # faketime and a profiler's script name it too, before and
                    # after they have started it; valgrind runs it in its own process
                    exe = os.path.realpath(f"/proc/{pid}/exe")
                    if names and (exe == os.path.realpath(self.binary) or "valgrind" in exe):
                        found = pid
                    with open(f"/proc/{pid}/task/{pid}/children") as f:
                        pending += [int(child) for child in f.read().split()]
                except OSError:
                    pass
            return found
        return wait_until(find, timeout=timeout, what="the program's process")

    def children(self):
        try:
            with open(f"/proc/{self.process.pid}/task/{self.process.pid}/children") as f:
                return [int(child) for child in f.read().split()]
        except OSError:
            return []

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=WAIT):
        return self.process.wait(timeout)

    def signal(self, number=signal.SIGTERM):
        self.process.send_signal(number)

    def windows(self, name=None, visible=False):
        return self.session.find_windows(name=name, pid=self.pid, visible=visible)

    def shown_windows(self):
        """Every mapped window of the program, menus included (they carry no title)."""
        return self.session.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid),
                                "--class", ".", check=False).stdout.split()

    def open_menu(self, window, x=18, y=15):
        """Clicks the window's menu icon until the command menu shows; how many
        windows were shown before it."""
        before = len(self.shown_windows())

        def menu_shown():
            self.session.click(window, x, y)
            try:
                return wait_until(lambda: len(self.shown_windows()) > before, timeout=3)
            except AssertionError:
                return False  # the click came before the window took input

        wait_until(menu_shown, timeout=20, what="command menu")
        return before

    def main_window(self, timeout=WAIT):
        """The window titled "Horolan" of this process."""
        return wait_until(lambda: self.session.find_windows(name="^Horolan$", pid=self.pid), timeout,
                          what="main window")[0]

    def stored_hours(self, day=None):
        """The hours the data file holds for day (by default today), as the program stores them
        under the German region (dd.MM.yyyy, a decimal comma); None while it holds none."""
        value = ini_value(self.read_data(), "data", f"{day or datetime.date.today():%d.%m.%Y}")
        return float(value.replace(",", ".")) if value else None

    def read_data(self):
        try:
            with open(self.data_file, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return None

    def stop(self):
        if self.running():
            # The program first: faketime's wrapper unlinks its semaphore and shared memory once its
            # child has ended, but not when it is killed itself.
            children = self.children()
            for child in children:
                try:
                    os.kill(child, signal.SIGKILL)
                except OSError:
                    pass
            try:
                self.process.wait(10 if children else 0)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if getattr(self, "log", None):
            self.log.close()


class AppTestCase(unittest.TestCase):
    """One session and one copy of the program per test."""

    def setUp(self):
        self.session = Session()
        self.app = App(self.session)

    def tearDown(self):
        self.app.stop()
        self.session.close()

    def assert_centred(self, window, size):
        """The window has that size and stands in the middle of the screen."""
        width, height = self.session.screen_size()
        x, y, w, h = self.session.geometry(window)
        self.assertEqual((w, h), size)
        self.assertLessEqual(abs(x - (width - size[0]) // 2), 1)
        self.assertLessEqual(abs(y - (height - size[1]) // 2), 1)


def ini_value(text, section, key):
    """A value of an INI text by the data file's rules (case ignored, first occurrence)."""
    current = None
    seen = set()
    for line in (text or "").splitlines():
        line = line.strip()
        if line.startswith("["):
            name = line[1:line.find("]")].strip().lower() if "]" in line else line[1:].lower()
            current = name if name not in seen else None
            seen.add(name)
        elif current == section.lower() and "=" in line:
            k, _, v = line.partition("=")
            if k.strip().lower() == key.lower():
                return v.strip()
    return None
