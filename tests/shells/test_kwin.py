"""KWin 5.27 itself: "Count only the time in use" through its ext-idle-notify-v1, input given
through its fake input; the modern outline under XWayland and on Wayland natively; the item
registered with kded5's StatusNotifierWatcher whichever starts first."""

import unittest

from desktop import holds, wait_until
from shells import KWin, ShellApp, TrayItem, count_only_the_time_in_use, outline_seen
from test_tray import TOP_MENU


class KWinTest(unittest.TestCase):
    def setUp(self):
        self.session = KWin()
        self.addCleanup(self.session.close)

    def test_a_stretch_without_input_is_left_out_and_input_brings_counting_back(self):
        fake = self.session.fake_input()
        self.addCleanup(fake.close)
        count_only_the_time_in_use(self, self.session, lambda: fake.cue("move"))

    def test_the_modern_outline_under_xwayland(self):
        app = ShellApp(self.session)
        self.addCleanup(app.stop)
        app.write_data("[init]\nmodernskin=1\nsplash=0\n")
        app.start()
        window = app.main_window()
        wait_until(lambda: self.session.is_mapped(window), what="the main window on the screen")
        self.assertGreater(len(self.session.shape(window)), 1)
        wait_until(lambda: outline_seen(self, self.session.screenshot_picture("kwin-xwayland.png"), fail=False),
                   what="the outline on the screen")

    def test_the_modern_outline_on_wayland(self):
        app = ShellApp(self.session)
        self.addCleanup(app.stop)
        app.write_data("[init]\nmodernskin=1\nsplash=0\n")
        app.start(extra_env={"QT_QPA_PLATFORM": "wayland"})
        wait_until(lambda: outline_seen(self, self.session.screenshot_picture("kwin-wayland.png"), fail=False),
                   what="the drawn outline on the screen")


class KdedWatcherTest(unittest.TestCase):
    """Plasma's watcher lives in kded5 and outlives the panel (its host, not installed here): the
    program registers with the watcher alone, as it does at a logon where the panel comes late."""

    def setUp(self):
        self.session = KWin()
        self.addCleanup(self.session.close)
        self.session.start_kded()
        self.app = ShellApp(self.session)
        self.addCleanup(self.app.stop)
        self.app.write_data("[init]\nsplash=0\n")

    def start(self):
        self.app.start("hide")
        self.item = TrayItem(self.session, self.app)

    def iconic(self):
        return any(self.session.wm_state(main) == "Iconic" for main in self.app.windows(name="^Horolan$"))

    def registered(self, what):
        wait_until(self.item.registered, what=f"{what}: the item with kded5's watcher")
        self.assertEqual([label for _, label in self.item.menu()], TOP_MENU)
        holds(lambda: not self.app.windows(name="^Horolan tray icon$"), 1.0, what=f"{what}: one icon")

    def test_the_watcher_first_then_it_goes_while_the_window_is_hidden(self):
        self.session.set_watcher(True)
        self.start()
        self.registered("watcher first")
        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))
        # Plasma has a taskbar: the window comes back on it.
        self.session.set_watcher(False)
        wait_until(self.iconic, what="minimised once the watcher went")

    def test_the_program_first_then_the_watcher_and_the_watcher_started_anew(self):
        self.start()
        wait_until(self.iconic, what="minimised while no watcher exists")
        self.session.set_watcher(True)
        self.registered("program first")
        self.session.set_watcher(False)
        self.session.set_watcher(True)
        self.registered("watcher started anew")
