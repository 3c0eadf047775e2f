"""GNOME Shell 43 itself: "Count only the time in use" through its IdleMonitor, input given
through its RemoteDesktop API; the main window in both skins under XWayland; the icon through
the AppIndicator extension (its StatusNotifierWatcher and host) whichever starts first."""

import os
import unittest

from desktop import holds, wait_until
from shells import GnomeShell, ShellApp, TrayItem, count_only_the_time_in_use, remote_input
from test_tray import TOP_MENU

SHOTS = os.environ.get("HOROLAN_SHOTS")  # a folder to keep the screenshots in, to look at them


class GnomeShellTest(unittest.TestCase):
    def setUp(self):
        self.session = GnomeShell()
        self.addCleanup(self.session.close)

    def test_a_stretch_without_input_is_left_out_and_input_brings_counting_back(self):
        remote = remote_input(self.session)
        self.addCleanup(remote.close)
        count_only_the_time_in_use(self, self.session, lambda: remote.cue("move"))

    def test_the_main_window_in_both_skins(self):
        for modern, rectangles in ((1, lambda n: n > 1), (0, lambda n: n == 1)):
            with self.subTest(modern=modern):
                app = ShellApp(self.session)
                app.write_data(f"[init]\nmodernskin={modern}\nsplash=0\n")
                app.start()
                try:
                    window = app.main_window()
                    wait_until(lambda: self.session.is_mapped(window), what="the main window on the screen")
                    # The X server holds the outline: the modern window is cut to it, the classic not.
                    self.assertTrue(rectangles(len(self.session.shape(window))), self.session.shape(window)[:3])
                    if SHOTS:
                        os.makedirs(SHOTS, exist_ok=True)
                        name = os.path.join(SHOTS, f"gnome-{'modern' if modern else 'classic'}.png")
                        wait_until(lambda: self.session.run("import", "-window", str(window), name,
                                                            check=False).returncode == 0, what="a screenshot")
                finally:
                    app.stop()


class AppIndicatorTest(unittest.TestCase):
    def start(self, appindicator):
        self.session = GnomeShell(appindicator=appindicator)
        self.addCleanup(self.session.close)
        self.app = ShellApp(self.session)
        self.addCleanup(self.app.stop)
        self.app.write_data("[init]\nsplash=0\n")
        self.app.start("hide")
        self.item = TrayItem(self.session, self.app)

    def in_top_bar(self, what):
        wait_until(self.item.registered, what=f"{what}: the item with the extension's watcher")
        self.assertEqual([label for _, label in self.item.menu()], TOP_MENU)
        wait_until(self.session.icon_in_top_bar, what=f"{what}: the icon in the top bar")
        # The extension's XEmbed tray gets no second icon.
        holds(lambda: not self.app.windows(name="^Horolan tray icon$"), 1.0, what=f"{what}: one icon")

    def test_the_extension_first_and_its_menu_shows_the_window(self):
        self.start(appindicator=True)
        self.in_top_bar("extension first")
        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))
        self.item.click("Show main window")
        main = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(main), what="the main window shown by the top bar's menu")

    def test_the_program_first_then_the_extension_and_the_extension_turned_off(self):
        self.start(appindicator=False)
        main = self.app.main_window()
        iconic = lambda: self.session.wm_state(main) == "Iconic"
        wait_until(iconic, what="minimised while nothing could hold the icon")
        self.session.set_appindicator(True)
        self.in_top_bar("program first")
        self.item.click("Close Window(s)")
        # Mutter marks a window withdrawn where other window managers take the state away.
        hidden = lambda: self.session.wm_state(main) in (None, "Withdrawn") and not self.session.is_mapped(main)
        wait_until(hidden, what="hidden into the top bar")
        # The overview and Alt+Tab reach a minimised window: it comes back there.
        self.session.set_appindicator(False)
        wait_until(iconic, what="minimised once the extension went")
