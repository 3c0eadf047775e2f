"""The main window and the tray icon in a real session, and how the program ends."""

import os
import signal
import time
import unittest

from desktop import WAIT, AppTestCase, clock_from_noon, faketime_env, holds, ini_value, wait_until

LOCALE = "de_DE.UTF-8"


class MainWindowTest(AppTestCase):
    def start(self, *args):
        self.app.start(*args, locale=LOCALE)
        wait_until(lambda: self.app.stored_hours() is not None, what="first tick")

    def visible_main_window(self):
        return wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="mapped main window")[0]

    def shot(self, name, window=None):
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        return self.session.settled_screenshot(os.path.join(folder, name), window)

    def test_started_without_arguments_the_window_is_mapped_borderless_400x145_and_centred(self):
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nmodernskin=1\n")
        self.start()
        window = self.visible_main_window()
        width, height = self.session.screen_size()
        x, y, w, h = self.session.geometry(window)
        self.assertEqual((w, h), (400, 145))
        self.assertLessEqual(abs(x - (width - 400) // 2), 1)
        self.assertLessEqual(abs(y - (height - 145) // 2), 1)
        extents = self.session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout
        self.assertIn("= 0, 0, 0, 0", extents)

        # The calculation panel opens below the figures.
        self.session.click(window, 320, 127)
        wait_until(lambda: self.session.geometry(window)[3] == 214, what="open calculation panel")
        self.shot("main-window-modern.png", window)

    def test_started_hidden_the_tray_icon_brings_the_window_up(self):
        self.start("hide")
        icon = wait_until(lambda: self.app.windows(name="^Horolan tray icon$", visible=True), what="icon in the tray")[0]
        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))
        # Embedded: the icon sits inside the tray host's panel.
        tray = self.session.find_windows(class_name="trayer", visible=True)
        panel = [self.session.geometry(w) for w in tray if self.session.geometry(w)[2] > 50][0]
        ix, iy, _, _ = self.session.geometry(icon)
        self.assertTrue(panel[0] <= ix < panel[0] + panel[2] and panel[1] <= iy < panel[1] + panel[3])
        _, _, w, h = self.session.geometry(icon)
        self.session.click(icon, w // 2, h // 2)
        window = self.visible_main_window()
        self.assertTrue(self.session.is_mapped(window))

    def test_exit_answered_no_writes_nothing_and_yes_ends_with_the_settings_saved(self):
        self.start()
        window = self.visible_main_window()
        before = os.stat(self.app.data_file).st_mtime_ns, self.app.read_data()

        def answer_exit(key):
            self.app.open_menu(window)
            self.session.run("xdotool", "key", "Up", "Return")  # the last item: "Exit program"
            box = wait_until(lambda: self.app.windows(name=r"^Realy Exit\?\?\?$", visible=True), what="exit box")[0]
            self.session.answer(box, key)

        answer_exit("Escape")
        wait_until(lambda: not self.app.windows(name="^Realy Exit", visible=True), what="box closed")
        holds(lambda: self.app.running() and os.stat(self.app.data_file).st_mtime_ns == before[0], duration=0.5,
              what="the program running, its file untouched")
        self.assertTrue(self.app.running())
        self.assertEqual((os.stat(self.app.data_file).st_mtime_ns, self.app.read_data()), before)

        answer_exit("Return")
        self.assertEqual(self.app.wait_exit(15), 0)
        self.assertEqual(ini_value(self.app.read_data(), "init", "modernskin"), "0")  # no keys: classic


class EndingTest(AppTestCase):
    """At ten times the speed of the wall clock: the minute's tick comes every 6 s."""

    SPEED = 10

    def start(self, *args):
        clock, self.day = clock_from_noon(self.SPEED)
        self.started = time.monotonic()  # no entry yet: the data file is made by the start
        self.app.start(*args, locale=LOCALE, extra_env=faketime_env(clock))

    def next_entry(self, after=None, since=None):
        """Waits for today's entry to differ from after, which it was at the
        monotonic time since (by default the start); returns it with the times
        between which it changed: the last look that still saw after, the end of
        the first that did not."""
        unchanged = self.started if since is None else since
        deadline = time.monotonic() + WAIT
        while True:
            looked = time.monotonic()
            value = self.app.stored_hours(self.day)
            if value != after:
                return value, unchanged, time.monotonic()
            if looked > deadline:
                raise AssertionError(f"today's entry still {after} after {WAIT} s")
            unchanged = looked
            time.sleep(0.1)

    def assert_booked(self, grown, since, until):
        """grown hours are the program's time within the wall-clock bounds (pairs of
        monotonic times: the least it ran, the most), at its speed. Each stored
        tally is cut to three decimals, so a difference of two is off by less than 0.001 h."""
        seconds = grown * 3600
        self.assertGreater(seconds, (since[1] - since[0]) * self.SPEED - 3.6)
        self.assertLess(seconds, (until[1] - until[0]) * self.SPEED + 3.6)

    def test_closed_to_the_tray_it_keeps_ticking_and_sigterm_books_the_final_tick(self):
        self.start()
        window = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        self.session.click(window, 381, 14)  # "X": Close Window(s)
        wait_until(lambda: not self.session.is_mapped(window), what="hidden main window")
        self.assertTrue(self.app.running())

        # The minute's tick still comes while the window is hidden, and books the
        # time since the one before: a whole interval, less where that one came late.
        first, before_first, shown = self.next_entry()
        ticked, unchanged, seen = self.next_entry(first, shown)
        self.assert_booked(ticked - first, (shown, unchanged), (before_first, seen))
        self.assertGreater((seen - before_first) * self.SPEED, 50, "a tick sooner than its interval")
        time.sleep(4.5)  # 45 s of the program's, less than its interval
        sent = time.monotonic()
        self.app.signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(15), 0)
        ended = time.monotonic()
        grown = self.app.stored_hours(self.day) - ticked
        self.assert_booked(grown, (seen, sent), (unchanged, ended))

    def test_losing_the_display_books_the_final_tick(self):
        self.start("hide")
        ticked, unchanged, seen = self.next_entry()
        time.sleep(0.8)  # 8 s of the program's
        xvfb = self.session.processes[0]
        lost = time.monotonic()
        xvfb.kill()
        xvfb.wait()
        self.app.wait_exit(15)
        ended = time.monotonic()
        grown = self.app.stored_hours(self.day) - ticked
        self.assert_booked(grown, (seen, lost), (unchanged, ended))


if __name__ == "__main__":
    unittest.main()
