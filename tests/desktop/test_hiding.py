"""Where the main window goes when it is closed or started hidden: into the
notification area, onto the taskbar on a desktop that has none, and nowhere
when the close is refused."""

import datetime
import os
import shutil
import unittest

from desktop import App, AppTestCase, Session, holds, ini_value, wait_until

LOCALE = "de_DE.UTF-8"


def today():
    return datetime.date.today().strftime("%d.%m.%Y")


def close_box(app, main):
    """The program's error box: titled "Horolan" like the main window."""
    return [w for w in app.windows(name="^Horolan$", visible=True) if w != main]


class RefusedCloseTest(AppTestCase):
    def test_a_failed_save_of_the_options_at_close_window_keeps_the_main_window(self):
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nmodernskin=1\nsplash=0\n")
        self.app.start(locale=LOCALE)
        main = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(main), what="mapped main window")
        wait_until(lambda: ini_value(self.app.read_data(), "data", today()), what="first tick")
        self.session.click(main, 320, 55)  # "Options"
        options = wait_until(lambda: self.app.windows(name="^Options$", visible=True), what="options window")[0]
        # Centred both, the options window covers the main window's "X".
        self.session.run("xdotool", "windowmove", "--sync", str(options), "0", "0")

        # Nobody writes a file over a folder, root included.
        os.remove(self.app.data_file)
        os.mkdir(self.app.data_file)
        self.session.click(main, 381, 14)  # "X": Close Window(s)
        wait_until(lambda: close_box(self.app, main), what="the box that says why")
        self.session.answer(lambda: close_box(self.app, main), "Return")

        def both_shown():
            return (self.session.wm_state(main) == "Normal" and self.session.is_mapped(main)
                    and self.session.is_mapped(options))
        holds(both_shown, 1.5, what="main and options windows shown after the refused close")
        shutil.rmtree(self.app.data_file)


class NoNotificationAreaTest(unittest.TestCase):
    """openbox alone: no XEmbed host and no StatusNotifierWatcher."""

    def setUp(self):
        self.session = Session(tray=False)
        self.app = App(self.session)

    def tearDown(self):
        self.app.stop()
        self.session.close()

    def iconic(self, window):
        return (self.session.wm_state(window) == "Iconic" and not self.session.is_mapped(window)
                and window in self.session.managed_windows())

    def shown(self, window):
        return self.session.wm_state(window) == "Normal" and self.session.is_mapped(window)

    def withdrawn(self, window):
        return (self.session.wm_state(window) is None and not self.session.is_mapped(window)
                and window not in self.session.managed_windows())

    def second_start(self):
        self.assertEqual(App(self.session, self.app.folder).start().wait_exit(15), 0)

    def test_the_window_stays_on_the_taskbar_until_a_notification_area_comes(self):
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nmodernskin=1\n")  # the splash on, as at a logon start
        self.app.start("hide", locale=LOCALE)
        main = self.app.main_window()
        wait_until(lambda: self.iconic(main), what="the hidden start minimised")
        wait_until(lambda: ini_value(self.app.read_data(), "data", today()), what="first tick")

        self.second_start()
        wait_until(lambda: self.shown(main), what="restored by a second start")
        width, height = self.session.screen_size()
        x, y, w, h = self.session.geometry(main)
        self.assertLessEqual(abs(x - (width - w) // 2) + abs(y - (height - h) // 2), 2, "centred")
        self.session.click(main, 381, 14)  # "X": Close Window(s)
        wait_until(lambda: self.iconic(main), what="minimised by the X")
        self.second_start()
        wait_until(lambda: self.shown(main), what="restored by a second start")

        with open(os.path.join(self.app.folder, "output.log")) as f:
            said = [line for line in f.read().splitlines() if "notification area" in line]
        self.assertEqual(said, ["no notification area: Horolan stays on the taskbar"])

        # A notification area comes while it runs: the next close hides into it, as on any desktop with one.
        self.session.start_tray()
        self.session.click(main, 381, 14)
        wait_until(lambda: self.withdrawn(main), what="hidden into the tray")
        icon = wait_until(lambda: self.app.windows(name="^Horolan tray icon$", visible=True), what="icon in the tray")[0]
        _, _, w, h = self.session.geometry(icon)
        self.session.click(icon, w // 2, h // 2)
        wait_until(lambda: self.shown(main), what="shown by the tray icon")


if __name__ == "__main__":
    unittest.main()
