"""Options kept across closes and restarts, the options window, and suspend and
resume announced by a stand-in logind on the test's own system bus."""

import os
import signal
import time
import unittest

from desktop import App, AppTestCase, Session, StandIn, clock_from_noon, ini_value, wait_until

LOCALE = "de_DE.UTF-8"


class OptionsTest(AppTestCase):
    def write_init(self, **keys):
        with open(self.app.data_file, "w") as f:
            f.write("[init]\n" + "".join(f"{k}={v}\n" for k, v in keys.items()))

    def close_main_window(self):
        window = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(window), what="mapped main window")
        self.session.click(window, 381, 14)  # "X": Close Window(s)
        wait_until(lambda: not self.session.is_mapped(window), what="hidden main window")

    def test_stored_choices_survive_close_window_and_a_restart(self):
        kept = {"minimize": "1", "showtray": "0", "refresh": "2"}
        self.write_init(modernskin="1", **kept)
        for run in range(2):
            self.app.start(locale=LOCALE)
            wait_until(lambda: self.app.stored_hours() is not None, what="first tick")
            self.close_main_window()
            text = self.app.read_data()
            for key, value in kept.items():
                self.assertEqual(ini_value(text, "init", key), value, f"{key} after run {run}")
            self.app.stop()

    def test_choices_made_in_the_open_options_window_are_written_at_every_end(self):
        def lose_display(session, app):
            session.processes[0].kill()  # Xvfb
            session.processes[0].wait()

        # Qt's X11 plugin ends the process with status 1 when its connection breaks.
        ends = [("SIGTERM", lambda session, app: app.signal(signal.SIGTERM), 0),
                ("SIGHUP", lambda session, app: app.signal(signal.SIGHUP), 0),
                ("the display going away", lose_display, 1)]
        for name, end, status in ends:
            with self.subTest(end=name), Session() as session:
                app = App(session)
                try:
                    with open(app.data_file, "w") as f:
                        f.write("[init]\nmodernskin=1\n")
                    app.start(locale=LOCALE)
                    main = app.main_window()
                    wait_until(lambda: session.is_mapped(main), what="mapped main window")
                    icon = wait_until(lambda: app.windows(name="^Horolan tray icon$", visible=True), what="tray icon")
                    session.click(main, 320, 55)  # "Options"
                    window = wait_until(lambda: app.windows(name="^Options$", visible=True), what="options")[0]
                    for y in (200, 380, 224):  # splash off, time in use on, tray icon off: a sign of all three
                        session.click(window, 15, y + 7)
                    wait_until(lambda: not session.is_mapped(icon[0]), what="the tray icon gone")
                    self.assertEqual(ini_value(app.read_data(), "init", "splash"), None, "nothing written yet")
                    end(session, app)
                    self.assertEqual(app.wait_exit(15), status)
                    text = app.read_data()
                    self.assertEqual([ini_value(text, "init", key) for key in ("splash", "count_presence", "showtray")],
                                     ["0", "1", "0"])
                finally:
                    app.stop()

    def test_the_options_window_opens_centred_from_the_main_window(self):
        self.write_init(modernskin="1")
        self.app.start(locale=LOCALE)
        main = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(main), what="mapped main window")
        self.session.click(main, 320, 55)  # "Options"
        window = wait_until(lambda: self.app.windows(name="^Options$", visible=True), what="options window")[0]
        width, height = self.session.screen_size()
        x, y, w, h = self.session.geometry(window)
        self.assertEqual((w, h), (400, 545))  # with the time-in-use and limits groups below the ten options
        self.assertLessEqual(abs(x - (width - 400) // 2), 1)
        self.assertLessEqual(abs(y - (height - 545) // 2), 1)
        # The outline reaches down to the new bottom.
        self.assertIn("Window shape extents:  400x545+0+0",
                      self.session.run("xwininfo", "-shape", "-id", str(window)).stdout)
        time.sleep(0.5)
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        self.session.screenshot(os.path.join(folder, "options.png"), window)

    def test_the_away_minutes_list_drops_a_few_rows_and_still_reaches_every_value(self):
        self.write_init(modernskin="1", count_presence="1", away_minutes="5")
        self.app.start(locale=LOCALE)
        main = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(main), what="mapped main window")
        self.session.click(main, 320, 55)  # "Options"
        options = wait_until(lambda: self.app.windows(name="^Options$", visible=True), what="options window")[0]
        shown = lambda: set(self.session.run("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                             str(self.app.pid), "--class", ".", check=False).stdout.split())
        before = shown()

        def dropped():
            self.session.click(options, 236, 410)  # the away-minutes list
            try:
                return wait_until(lambda: shown() - before, timeout=3, what="the list's rows")
            except AssertionError:
                return None

        rows = int(wait_until(dropped, what="the dropped list").pop())
        _, _, _, height = wait_until(lambda: (g := self.session.geometry(rows)) and g[3] > 21 and g,
                                     what="the list's rows laid out")
        _, screen_height = self.session.screen_size()
        time.sleep(0.3)
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        self.session.screenshot(os.path.join(folder, "away-minutes-dropped.png"))
        self.assertLess(height, screen_height // 3, "a few rows, not the whole screen")
        # The last of the sixty is still one key away.
        self.session.run("xdotool", "key", "End", "Return")
        wait_until(lambda: not self.session.is_mapped(rows), what="the list closed")
        self.session.click(options, 381, 14)  # "X": closes and saves
        wait_until(lambda: ini_value(self.app.read_data(), "init", "away_minutes") == "60",
                   what="sixty minutes saved")


class SuspendTest(AppTestCase):
    """At ten times the speed of the wall clock, so a minute's interval takes 6 s."""

    def setUp(self):
        super().setUp()
        self.bus = self.session.start_bus()
        self.logind = StandIn(self.session, "fake_logind.py", {"DBUS_SYSTEM_BUS_ADDRESS": self.bus})
        self.tell, self.heard = self.logind.tell, self.logind.heard

    def tearDown(self):
        super().tearDown()
        self.logind.close()

    def entry(self):
        return self.app.stored_hours(self.day)

    def test_option_off_books_the_tick_at_suspend_and_restarts_the_interval_at_resume(self):
        clock, self.day = clock_from_noon(10)
        self.app.start("hide", faketime=clock, locale=LOCALE, extra_env={"DBUS_SYSTEM_BUS_ADDRESS": self.bus})
        self.assertEqual(self.heard(), "inhibit sleep delay")
        wait_until(lambda: self.entry() is not None, what="first tick")
        first = self.entry()

        time.sleep(4)  # 40 s of the 60 s interval
        self.tell("sleep")
        self.assertEqual(self.heard(), "released")  # only after the tick was booked
        booked = self.entry()
        self.assertGreater(booked - first, 0.009)  # about 40 s: 0.011 h
        self.assertLess(booked - first, 0.017)

        time.sleep(8)  # longer than an interval: the paused timer books nothing
        self.assertEqual(self.entry(), booked)

        self.tell("wake")
        woke = time.monotonic()
        self.assertEqual(self.heard(), "inhibit sleep delay")
        wait_until(lambda: self.entry() != booked, timeout=15, interval=0.1, what="tick after the resume")
        # A full interval after the resume, not the rest of the one before.
        self.assertGreater(time.monotonic() - woke, 5)


if __name__ == "__main__":
    unittest.main()
