"""GNOME Shell 43 itself: "Count only the time in use" through its IdleMonitor, input given
through its RemoteDesktop API; the main window in both skins under XWayland."""

import os
import unittest

from desktop import wait_until
from shells import GnomeShell, ShellApp, count_only_the_time_in_use, remote_input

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
