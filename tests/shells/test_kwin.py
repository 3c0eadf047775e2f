"""KWin 5.27 itself: "Count only the time in use" through its ext-idle-notify-v1, input given
through its fake input; the modern outline under XWayland and on Wayland natively."""

import unittest

from desktop import wait_until
from shells import KWin, ShellApp, count_only_the_time_in_use, outline_seen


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
