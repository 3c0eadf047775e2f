"""sway 1.7 itself, as an ordinary user: the program's native Wayland window (no XWayland there)
under the installed desktop entry's name, centred, in its modern outline."""

import unittest

from desktop import wait_until
from shells import HEIGHT, WIDTH, ShellApp, Sway, outline_seen

APP_ID = "org.example.horolan"


class SwayTest(unittest.TestCase):
    def setUp(self):
        self.session = Sway()
        self.addCleanup(self.session.close)

    def test_the_native_window_is_the_desktop_entrys_centred_in_its_outline(self):
        app = ShellApp(self.session)
        self.addCleanup(app.stop)
        app.write_data("[init]\nmodernskin=1\nsplash=0\n")
        app.start()  # "xcb;wayland": no X server here, so Wayland
        window = wait_until(lambda: [w for w in self.session.windows() if w.get("app_id") == APP_ID],
                            what="a window under the desktop entry's name")[0]
        self.assertEqual(window["name"], "Horolan")
        rect = window["rect"]
        self.assertEqual((rect["width"], rect["height"]), (400, 145))
        self.assertLessEqual(abs(rect["x"] - (WIDTH - 400) // 2), 1)
        self.assertLessEqual(abs(rect["y"] - (HEIGHT - 145) // 2), 1)
        wait_until(lambda: outline_seen(self, self.session.screenshot_picture("sway-wayland.png"), fail=False),
                   what="the drawn outline on the screen")
