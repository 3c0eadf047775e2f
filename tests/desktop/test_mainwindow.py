"""The main window and the tray icon in a real session, and how the program ends."""

import datetime
import os
import signal
import time
import unittest

from desktop import AppTestCase, ini_value, wait_until

LOCALE = "de_DE.UTF-8"


def today():
    return datetime.date.today().strftime("%d.%m.%Y")


def entry(app):
    value = ini_value(app.read_data(), "data", today())
    return float(value.replace(",", ".")) if value else None


class MainWindowTest(AppTestCase):
    def start(self, *args):
        self.app.start(*args, locale=LOCALE)
        wait_until(lambda: entry(self.app) is not None, what="first tick")

    def visible_main_window(self):
        return wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="mapped main window")[0]

    def shot(self, name, window=None):
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        return self.session.screenshot(os.path.join(folder, name), window)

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
        time.sleep(0.3)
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
            self.session.click(window, 18, 15)  # the menu icon
            time.sleep(0.5)
            self.session.run("xdotool", "key", "Up", "Return")  # the last item: "Exit program"
            box = wait_until(lambda: self.app.windows(name=r"^Realy Exit\?\?\?$", visible=True), what="exit box")[0]
            self.session.answer(box, key)

        answer_exit("Escape")
        wait_until(lambda: not self.app.windows(name="^Realy Exit", visible=True), what="box closed")
        time.sleep(0.5)
        self.assertTrue(self.app.running())
        self.assertEqual((os.stat(self.app.data_file).st_mtime_ns, self.app.read_data()), before)

        answer_exit("Return")
        self.assertEqual(self.app.wait_exit(15), 0)
        self.assertEqual(ini_value(self.app.read_data(), "init", "modernskin"), "0")  # no keys: classic


class EndingTest(AppTestCase):
    def test_closed_to_the_tray_it_keeps_ticking_and_sigterm_books_the_final_tick(self):
        self.app.start(locale=LOCALE)
        window = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        self.session.click(window, 381, 14)  # "X": Close Window(s)
        wait_until(lambda: not self.session.is_mapped(window), what="hidden main window")
        self.assertTrue(self.app.running())

        # The minute's tick still comes while the window is hidden.
        wait_until(lambda: (entry(self.app) or 0) >= 0.015, timeout=80, interval=0.5, what="tick while hidden")
        ticked = entry(self.app)
        time.sleep(45)
        self.app.signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(15), 0)
        grown = entry(self.app) - ticked
        self.assertGreaterEqual(grown, 0.011)  # 45 s are 0.0125 h
        self.assertLess(grown, 0.02)

    def test_losing_the_display_books_the_final_tick(self):
        self.app.start("hide", locale=LOCALE)
        wait_until(lambda: entry(self.app) is not None, what="first tick")
        ticked = entry(self.app)
        time.sleep(8)
        xvfb = self.session.processes[0]
        xvfb.kill()
        xvfb.wait()
        self.app.wait_exit(15)
        grown = entry(self.app) - ticked
        self.assertGreaterEqual(grown, 0.002)  # 8 s are 0.0022 h
        self.assertLess(grown, 0.01)


if __name__ == "__main__":
    unittest.main()
