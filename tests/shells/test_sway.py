"""sway 1.7 itself, as an ordinary user: the program's native Wayland window (no XWayland there)
under the installed desktop entry's name, centred, in its modern outline; its icon in swaybar
(watcher and host in one) whichever starts first, and the window back when the bar goes."""

import unittest

from desktop import holds, wait_until
from shells import HEIGHT, WIDTH, ShellApp, Sway, TrayItem, outline_seen
from test_tray import TOP_MENU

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


class SwaybarTest(unittest.TestCase):
    """sway has no taskbar: a window the bar held comes back shown, as nothing else would reach it."""

    def start(self, bar):
        self.session = Sway(bar=bar)
        self.addCleanup(self.session.close)
        self.app = ShellApp(self.session)
        self.addCleanup(self.app.stop)
        self.app.write_data("[init]\nsplash=0\n")
        self.app.start("hide")
        self.item = TrayItem(self.session, self.app)

    def shown(self):
        return [w for w in self.session.windows() if w.get("app_id") == APP_ID and w.get("visible")]

    def in_the_bar(self, what):
        wait_until(self.item.registered, what=f"{what}: the item in swaybar")
        self.assertEqual([label for _, label in self.item.menu()], TOP_MENU)

    def test_the_bar_first_then_the_bar_goes_while_the_window_is_hidden_in_it(self):
        self.start(bar=True)
        self.in_the_bar("bar first")
        holds(lambda: not self.shown(), 1.5, what="hidden in the bar")
        self.session.screenshot_picture("sway-swaybar.png")
        self.session.set_bar(False)
        wait_until(self.shown, what="the window shown once the bar went")

    def test_the_program_first_then_the_bar_its_menu_and_the_bar_started_anew(self):
        self.start(bar=False)
        # No bar and no taskbar: the hidden start shows the window.
        wait_until(self.shown, what="the window shown while nothing could hold it")
        self.session.set_bar(True)
        self.in_the_bar("program first")
        self.item.click("Close Window(s)")
        wait_until(lambda: not self.shown(), what="hidden into the bar by its menu")
        self.item.click("Show main window")
        wait_until(self.shown, what="shown by the bar's menu")
        self.item.click("Close Window(s)")
        wait_until(lambda: not self.shown(), what="hidden into the bar again")
        self.session.set_bar(False)
        wait_until(self.shown, what="the window shown once the bar went")
        self.session.set_bar(True)
        self.in_the_bar("bar started anew")
