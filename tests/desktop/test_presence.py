"""Only the time in use, on a real X server: its idle alarms (SYNC IDLETIME)
fire on input given with xdotool, and a stand-in logind on the test's own
system bus locks the session; on GNOME, a stand-in Mutter IdleMonitor and
screen saver on the test's own session bus; on another Wayland desktop, a
compositor of the tests' own that sends idle notifications on cue. The X server and the program run
at ten times the speed of the wall clock, so a minute's threshold takes 6 s."""

import os
import shutil
import sys
import time
import unittest

from desktop import WAYLAND_MODULE, App, Session, StandIn, clock_from_noon, faketime_env, ini_value, wait_until

SPEED = 10
SLACK = 12  # seconds of the program's clock: a tick's cut and the polling
LOCALE = "de_DE.UTF-8"


class PresenceTest(unittest.TestCase):
    def setUp(self):
        self.clock, self.day = clock_from_noon(SPEED)
        self.session = Session(tray=False, faketime=self.clock)
        self.bus = self.session.start_bus()
        self.logind = StandIn(self.session, "fake_logind.py", {"DBUS_SYSTEM_BUS_ADDRESS": self.bus})
        self.app = None
        self.step = 1

    def tearDown(self):
        if self.app:
            self.app.stop()
        self.session.close()
        self.logind.close()

    def input(self):
        self.step = -self.step
        self.session.run("xdotool", "mousemove_relative", "--", str(self.step), "0")

    def use(self, seconds):
        """Input every real second, well inside the threshold, for that many of the program's seconds."""
        end = time.monotonic() + seconds / SPEED
        while True:
            self.input()
            left = end - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(1.0, left))

    def entry(self):
        return self.app.stored_hours(self.day)

    def prepare(self, app):
        """The copy of the program as it is to start."""

    def run_program(self, count_presence, script, extra_env=None):
        """Starts the program, plays the script and ends it with SIGTERM (the final tick). Returns the
        seconds it booked and the seconds of its clock from its first tick to its end."""
        self.app = App(self.session)
        self.prepare(self.app)
        with open(self.app.data_file, "w") as f:
            f.write(f"[init]\ncount_presence={count_presence}\naway_minutes=1\n")
        self.input()  # the session's idle time so far is not the program's
        self.app.start("hide", locale=LOCALE, extra_env={"DBUS_SYSTEM_BUS_ADDRESS": self.bus, **faketime_env(self.clock), **(extra_env or {})})
        wait_until(lambda: self.entry() is not None, what="first tick")
        first, started = self.entry(), time.monotonic()
        script()
        ran = (time.monotonic() - started) * SPEED
        self.app.signal()
        self.app.wait_exit()
        booked = (self.entry() - first) * 3600
        print(f"\n  booked {booked:.1f} s of {ran:.1f} s", file=sys.stderr)
        return booked, ran

    def test_three_minutes_without_input_add_nothing_of_them(self):
        gap = {}

        def script():
            self.use(30)
            gap["from"] = time.monotonic()
            time.sleep(180 / SPEED)
            gap["until"] = time.monotonic()
            self.use(30)

        booked, ran = self.run_program(1, script)
        idle = (gap["until"] - gap["from"]) * SPEED
        self.assertGreater(idle, 170)
        self.assertAlmostEqual(booked, ran - idle, delta=SLACK)

    def test_forty_seconds_without_input_count_fully(self):
        def script():
            self.use(30)
            time.sleep(40 / SPEED)
            self.use(30)

        booked, ran = self.run_program(1, script)
        self.assertAlmostEqual(booked, ran, delta=SLACK)

    def test_with_the_option_off_all_of_it_counts(self):
        def script():
            self.use(30)
            time.sleep(180 / SPEED)
            self.logind.cue("lock")
            self.use(60)
            self.logind.cue("unlock")
            self.use(30)

        booked, ran = self.run_program(0, script)
        self.assertAlmostEqual(booked, ran, delta=SLACK)

    def test_a_two_minute_lock_adds_nothing_even_with_input_on_the_lock_screen(self):
        spans = {}

        def script():
            self.use(30)
            spans["locked"] = time.monotonic()
            self.logind.cue("lock")
            self.use(120)
            self.logind.cue("unlock")
            spans["unlocked"] = time.monotonic()
            self.use(30)

        booked, ran = self.run_program(1, script)
        locked = (spans["unlocked"] - spans["locked"]) * SPEED
        self.assertGreater(locked, 115)
        self.assertAlmostEqual(booked, ran - locked, delta=SLACK)


class GnomeTest(PresenceTest):
    """GNOME's IdleMonitor is chosen before the X server's alarms; it decides idle, not the input."""

    def setUp(self):
        super().setUp()
        self.session_bus = self.session.start_bus()
        self.shell = StandIn(self.session, "fake_gnome_shell.py", {"DBUS_SESSION_BUS_ADDRESS": self.session_bus})

    def tearDown(self):
        super().tearDown()
        self.shell.close()

    def run_on_gnome(self, script):
        return self.run_program(1, script, {"DBUS_SESSION_BUS_ADDRESS": self.session_bus})

    def test_an_idle_watch_leaves_out_the_stretch_from_a_threshold_before_it(self):
        spans = {}

        def script():
            self.assertEqual(self.shell.heard(), "watch 60000")
            self.use(90)
            spans["idle"] = time.monotonic()
            self.shell.cue("idle")
            self.assertEqual(self.shell.heard(), "active-watch")
            self.use(120)  # the stand-in, not the X server, says when input came
            self.shell.cue("active")
            spans["active"] = time.monotonic()
            self.use(30)

        booked, ran = self.run_on_gnome(script)
        away = (spans["active"] - spans["idle"]) * SPEED + 60
        self.assertAlmostEqual(booked, ran - away, delta=SLACK)

    def test_the_screen_saver_active_is_away(self):
        spans = {}

        def script():
            self.use(30)
            spans["locked"] = time.monotonic()
            self.shell.cue("lock")
            self.use(60)
            self.shell.cue("unlock")
            spans["unlocked"] = time.monotonic()
            self.use(30)

        booked, ran = self.run_on_gnome(script)
        self.assertAlmostEqual(booked, ran - (spans["unlocked"] - spans["locked"]) * SPEED, delta=SLACK)

    # The X server's own cases are not GNOME's.
    test_three_minutes_without_input_add_nothing_of_them = None
    test_forty_seconds_without_input_count_fully = None
    test_with_the_option_off_all_of_it_counts = None
    test_a_two_minute_lock_adds_nothing_even_with_input_on_the_lock_screen = None


class WaylandTest(PresenceTest):
    """On a Wayland desktop other than GNOME the compositor's idle notifications decide, on a connection
    of the program's own; its windows still run through the X server (XWayland), whose idle time is not asked."""

    COMPOSITOR_ARGS = []

    def setUp(self):
        super().setUp()
        self.wayland = {"WAYLAND_DISPLAY": "wayland-horolan-test", "XDG_CURRENT_DESKTOP": "KDE"}
        self.compositor = StandIn(self.session, "idle-compositor", self.wayland,
                                  command=[os.environ["HOROLAN_IDLE_COMPOSITOR"], *self.COMPOSITOR_ARGS])

    def tearDown(self):
        super().tearDown()
        self.compositor.close()

    def prepare(self, app):
        shutil.copy2(WAYLAND_MODULE, app.folder)

    def run_on_wayland(self, count_presence, script):
        return self.run_program(count_presence, script, self.wayland)

    def clients(self):
        self.compositor.tell("clients")
        return self.compositor.heard()

    def assert_all_counts_with_the_option_kept(self, clients):
        """Where idle notifications cannot be had: with the option on, three idle minutes count
        all the same, the stored choice stays, and the compositor saw that many clients."""
        def script():
            self.use(30)
            time.sleep(180 / SPEED)
            self.use(30)

        booked, ran = self.run_on_wayland(1, script)
        self.assertAlmostEqual(booked, ran, delta=SLACK)
        self.assertEqual(ini_value(self.app.read_data(), "init", "count_presence"), "1")
        self.assertEqual(self.clients(), clients)

    def test_three_minutes_idle_add_nothing_of_them_and_input_counts_again(self):
        spans = {}

        def script():
            self.assertEqual(self.compositor.heard(), "notification 60000")
            self.use(30)
            spans["idle"] = time.monotonic()
            time.sleep(60 / SPEED)
            self.compositor.cue("idled")
            self.use(120)  # the compositor, not the X server, says when input came
            self.compositor.cue("resumed")
            spans["resumed"] = time.monotonic()
            self.use(60)

        booked, ran = self.run_on_wayland(1, script)
        away = (spans["resumed"] - spans["idle"]) * SPEED
        self.assertGreater(away, 175)
        self.assertAlmostEqual(booked, ran - away, delta=SLACK)

    def test_with_the_option_off_all_counts_and_the_compositor_is_not_asked(self):
        def script():
            self.use(30)
            time.sleep(60 / SPEED)
            self.compositor.cue("idled")
            time.sleep(120 / SPEED)
            self.compositor.cue("resumed")
            self.use(30)

        booked, ran = self.run_on_wayland(0, script)
        self.assertAlmostEqual(booked, ran, delta=SLACK)
        self.assertEqual(self.clients(), "clients 0")

    # The X server's own cases are not this desktop's.
    test_three_minutes_without_input_add_nothing_of_them = None
    test_forty_seconds_without_input_count_fully = None
    test_with_the_option_off_all_of_it_counts = None
    test_a_two_minute_lock_adds_nothing_even_with_input_on_the_lock_screen = None


class WaylandWithoutIdleNotificationsTest(WaylandTest):
    """A compositor without idle notifications: nothing to leave out by, so all of it counts, and the
    stored choice stays for a desktop where it works."""

    COMPOSITOR_ARGS = ["--no-idle-notifier"]

    def test_the_option_on_counts_all_and_is_kept(self):
        self.assert_all_counts_with_the_option_kept(clients="clients 1")  # asked once, at the start

    test_three_minutes_idle_add_nothing_of_them_and_input_counts_again = None
    test_with_the_option_off_all_counts_and_the_compositor_is_not_asked = None


class WaylandWithoutTheModuleTest(WaylandTest):
    """A copy of the program without its Wayland module beside it: the compositor's idle notifications
    cannot be asked, so all of it counts, the stored choice stays, and the compositor sees no client."""

    def prepare(self, app):
        """The copy alone, as a user may make it."""

    def test_the_option_on_counts_all_is_kept_and_the_compositor_is_not_asked(self):
        self.assert_all_counts_with_the_option_kept(clients="clients 0")

    test_three_minutes_idle_add_nothing_of_them_and_input_counts_again = None
    test_with_the_option_off_all_counts_and_the_compositor_is_not_asked = None


if __name__ == "__main__":
    unittest.main()
