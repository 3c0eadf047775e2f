"""The modern look in a real X session: a label-button's fade, the windows'
outlines as the X server has them, dragging, the classic skin's frames, the
splash strip and the about window."""

import os
import subprocess
import time
import unittest

from desktop import WAIT, App, AppTestCase, Session, faketime_env, settled, wait_until

LOCALE = "de_DE.UTF-8"


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                         capture_output=True, text=True, check=True).stdout.strip()
    values = out[out.index("(") + 1:out.index(")")].split(",")
    return tuple(int(float(v)) for v in values[:3])


class LookTest(AppTestCase):
    def start(self, *args, modern=True, extra_env=None):
        with open(self.app.data_file, "w") as f:
            f.write(f"[init]\nmodernskin={1 if modern else 0}\n")
        self.app.start(*args, locale=LOCALE, extra_env=extra_env)

    def mapped(self, title):
        return wait_until(lambda: self.app.windows(name=f"^{title}$", visible=True), what=f"{title} window")[0]

    def shot(self, name, window=None):
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        return self.session.screenshot(os.path.join(folder, name), window)

    def settled_shot(self, name, window=None):
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        return self.session.settled_screenshot(os.path.join(folder, name), window)

    def pointer(self, *args):
        self.session.run("xdotool", *args)

    def retry(self, action, done, what, timeout=20):
        """Repeats the action until done() holds: a click that comes before a
        window takes input is lost."""
        def tried():
            action()
            try:
                return wait_until(done, timeout=2, what=what)
            except AssertionError:
                return None
        return wait_until(tried, timeout=timeout, what=what)

    def shown_windows(self):
        """Every mapped window of the program, menus included (they carry no title)."""
        return self.session.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.app.pid),
                                "--class", ".", check=False).stdout.split()

    def open_about(self, main):
        """The menu icon, then "About", the menu's first entry."""
        before = len(self.shown_windows())
        self.retry(lambda: self.session.click(main, 18, 15), lambda: len(self.shown_windows()) > before,
                   "command menu")
        self.session.run("xdotool", "key", "Down", "Return")
        return self.mapped("About")

    def open_from_main(self, main, at, title):
        """A window opened by one of the main window's label-buttons."""
        return self.retry(lambda: self.session.click(main, *at),
                          lambda: self.app.windows(name=f"^{title}$", visible=True), f"{title} window")[0]

    def move(self, window, x, y):
        self.session.run("xdotool", "windowmove", str(window), str(x), str(y))
        wait_until(lambda: self.session.geometry(window)[:2] == (x, y), what="moved window")

    def whole(self, window):
        """The window's outline is its own rectangle: unshaped."""
        _, _, width, height = self.session.geometry(window)
        return self.session.shape(window) == [(0, 0, width, height)]

    def frame_extents(self, window):
        out = self.session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout
        return tuple(int(v) for v in out.split("=")[1].split(",")) if "=" in out else None

    def test_hovering_a_label_button_fades_its_face_and_leaving_fades_it_back(self):
        self.start()
        window = self.mapped("Horolan")
        face = (262, 50)  # inside "Options", left of its caption
        self.assertEqual(pixel(self.settled_shot("rest.png", window), *face), (0, 128, 0))
        self.pointer("mousemove", "--window", str(window), "320", "55")
        # Twelve steps of 10 ms, then the text turns dark green.
        wait_until(lambda: pixel(self.shot("hover.png", window), *face) == (120, 248, 120), timeout=5,
                   what="highlighted face")
        self.pointer("mousemove", "--window", str(window), "60", "135")
        wait_until(lambda: pixel(self.shot("left.png", window), *face) == (0, 128, 0), timeout=5,
                   what="face at rest")

    def test_the_windows_are_cut_to_their_outlines(self):
        self.start()
        window = self.mapped("Horolan")
        out = self.session.run("xwininfo", "-shape", "-id", str(window)).stdout
        self.assertIn("Window shape extents:  400x280+0+0", out)
        self.app.open_menu(window)  # then "About"
        self.session.run("xdotool", "key", "Down", "Return")
        about = self.mapped("About")
        out = self.session.run("xwininfo", "-shape", "-id", str(about)).stdout
        self.assertIn("Window shape extents:  400x180+0+0", out)
        shot = self.settled_shot("outline.png")
        x, y, _, _ = self.session.geometry(about)
        background = pixel(shot, 5, 700)
        self.assertEqual(pixel(shot, x + 2, y + 2), background, "the corner above the body is cut away")
        self.assertEqual(pixel(shot, x + 60, y + 8), background, "beside the central tab")
        self.assertEqual(pixel(shot, x + 360, y + 7), background, "left of the close button's pad")
        self.assertNotEqual(pixel(shot, x + 200, y + 100), background)

    def test_dragging_the_title_strip_moves_the_window_by_the_pointers_way(self):
        self.start()
        window = self.mapped("Horolan")
        x, y, _, _ = settled(lambda: self.session.geometry(window), what="the window in its place")
        self.pointer("mousemove", "--window", str(window), "200", "12")
        self.pointer("mousedown", "1")
        for _ in range(8):
            self.pointer("mousemove_relative", "--", "5", "-4")
            time.sleep(0.05)
        self.pointer("mouseup", "1")
        wait_until(lambda: self.session.geometry(window)[:2] == (x + 40, y - 32), timeout=5, what="moved window")

    def test_a_start_in_the_classic_skin_shows_framed_windows(self):
        self.start(modern=False)
        window = self.mapped("Horolan")
        self.assertEqual(self.frame_extents(window), (0, 0, 0, 0), "the main window keeps no frame")
        out = self.session.run("xwininfo", "-shape", "-id", str(window)).stdout
        self.assertIn("No window shape defined", out)
        self.session.click(window, 320, 125)  # "Show Calcul."
        wait_until(lambda: self.session.geometry(window)[3] == 214, what="open calculation panel")
        self.settled_shot("main-window-classic.png", window)
        self.session.click(window, 320, 45)  # "Options"
        options = self.mapped("Options")
        left, right, top, bottom = wait_until(lambda: self.frame_extents(options), what="frame")
        self.assertGreater(top, 0)
        self.settled_shot("classic.png")

    def test_the_classic_statistics_window_shrinks_no_further_than_its_controls_need(self):
        self.start(modern=False)
        main = self.mapped("Horolan")
        statistics = self.open_from_main(main, (320, 98), "Statistics")
        wait_until(lambda: self.frame_extents(statistics), what="framed statistics window")
        self.session.click(statistics, 320, 92)  # "Chart": its labels must fit too
        x, y, _, _ = self.session.geometry(statistics)
        # The frame's bottom-right grip dragged far up and left, as a user shrinks a window.
        corner = (x + 398, y + 302)
        self.pointer("mousemove", *map(str, corner), "mousedown", "1")
        for step in range(1, 9):
            self.pointer("mousemove", str(corner[0] - 40 * step), str(corner[1] - 30 * step))
            time.sleep(0.05)
        self.pointer("mouseup", "1")
        wait_until(lambda: self.session.geometry(statistics)[2:] == (400, 270), timeout=5, what="the smallest size")
        time.sleep(0.5)
        self.shot("statistics-classic-smallest.png")

    def test_a_start_with_hide_shows_the_splash_centred_on_top_for_about_three_and_a_half_seconds(self):
        # The program's clock at a tenth of the speed: its 3.5 s take 35 s here, so
        # a loaded machine, slow to map the window or to look, still sees it whole.
        speed = 0.1
        self.start("hide", extra_env=faketime_env(f"+0 x{speed}"))
        splash = self.mapped("FormSplash")
        seen = time.monotonic()
        self.assert_centred(splash, (400, 25))
        state = self.session.run("xprop", "-id", str(splash), "_NET_WM_STATE", check=False).stdout
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))
        self.shot("splash.png", splash)
        wait_until(lambda: not self.app.windows(name="^FormSplash$", visible=True), timeout=WAIT + 4.5 / speed,
                   interval=0.5, what="splash closed")  # a twentieth of the program's second
        shown = (time.monotonic() - seen) * speed  # in the program's seconds
        self.assertGreater(shown, 2.0)
        self.assertLess(shown, 4.5)
        self.assertFalse(self.app.windows(name="^Horolan$", visible=True))
        self.assertTrue(self.app.running())

    def test_the_about_window_opens_from_the_menu_centred(self):
        self.start()
        window = self.mapped("Horolan")
        self.app.open_menu(window)
        self.session.run("xdotool", "key", "Down", "Return")
        about = self.mapped("About")
        self.assert_centred(about, (400, 180))
        self.settled_shot("about.png", about)
        self.session.click(about, 381, 14)  # "X"
        wait_until(lambda: not self.app.windows(name="^About$", visible=True), what="about closed")


    def test_a_switch_to_the_classic_skin_takes_the_outlines_off_and_back_to_modern_puts_them_on(self):
        self.start()
        main = self.mapped("Horolan")
        about = self.open_about(main)
        self.move(about, 0, 30)
        statistics = self.open_from_main(main, (320, 103), "Statistics")
        self.move(statistics, 600, 440)
        options = self.open_from_main(main, (320, 55), "Options")
        titled = {"About": about, "Statistics": statistics, "Options": options}
        for title, window in titled.items():
            wait_until(lambda: len(self.session.shape(window)) > 1, what=f"modern outline of {title}")

        self.retry(lambda: self.session.click(options, 15, 255), lambda: self.frame_extents(options),
                   "classic options window")  # untick "Use modern skin"
        for title, window in titled.items():
            wait_until(lambda: self.frame_extents(window) and self.whole(window), timeout=5,
                       what=f"framed, unshaped {title} window")
        self.assertGreater(len(self.session.shape(main)), 1, "the main window keeps its outline")

        x, y, _, _ = self.session.geometry(statistics)
        left, _, top, _ = self.frame_extents(statistics)
        corner = (x - left, y - top)  # of the frame: where the window stood
        self.session.set_maximized(statistics)
        width, height = self.session.screen_size()
        wait_until(lambda: self.session.geometry(statistics)[2] > width - 50, what="maximised statistics")
        wait_until(lambda: self.whole(statistics), timeout=5, what="unshaped maximised statistics")
        x, y, w, h = self.session.geometry(statistics)

        def drawn_whole():
            shot = self.shot("statistics-maximised.png")
            face = pixel(shot, x + 398, y + 40)  # inside the modern window's old outline
            return face != (0, 0, 0) and all(pixel(shot, x + dx, y + dy) == face
                                             for dx, dy in [(1, 1), (w - 2, 40), (w - 2, h - 1), (1, h - 1)])
        wait_until(drawn_whole, timeout=5, what="the maximised statistics window drawn to its corners")

        def tick_again():  # over the maximised window
            self.session.run("xdotool", "windowactivate", "--sync", str(options), check=False)
            self.session.click(options, 15, 225)
        self.retry(tick_again, lambda: self.frame_extents(options) in (None, (0, 0, 0, 0)), "modern options window")
        for title, window in titled.items():
            wait_until(lambda: len(self.session.shape(window)) > 1, timeout=5, what=f"modern outline of {title}")
        # Normal again, 400 x 300, its corner where its frame's stood before it was maximised.
        wait_until(lambda: self.session.geometry(statistics) == (*corner, 400, 300), timeout=5,
                   what="statistics back in its place")

    def test_a_close_button_that_closes_its_window_is_at_rest_when_the_window_opens_again(self):
        self.start()
        main = self.mapped("Horolan")
        close, lit = (381, 14), (120, 248, 120)

        def close_under_the_pointer(window, title):
            self.pointer("mousemove", "--window", str(window), *map(str, close))
            wait_until(lambda: pixel(self.shot("lit.png", window), 381, 7) == lit, timeout=5,
                       what=f"lit close button of {title}")
            self.pointer("click", "1")
            wait_until(lambda: not self.app.windows(name=f"^{title}$", visible=True), what=f"{title} closed")
            self.pointer("mousemove", "5", "700")  # away, over none of the windows

        close_under_the_pointer(self.open_about(main), "About")
        close_under_the_pointer(self.open_from_main(main, (320, 103), "Statistics"), "Statistics")
        # A skin round trip while those two stand closed, then the options window's own.
        options = self.open_from_main(main, (320, 55), "Options")
        self.retry(lambda: self.session.click(options, 15, 255), lambda: self.frame_extents(options),
                   "classic options window")
        self.retry(lambda: self.session.click(options, 15, 225),
                   lambda: self.frame_extents(options) in (None, (0, 0, 0, 0)), "modern options window")
        close_under_the_pointer(options, "Options")

        reopened = {"About": self.open_about(main)}
        self.move(reopened["About"], 0, 30)
        reopened["Statistics"] = self.open_from_main(main, (320, 103), "Statistics")
        self.move(reopened["Statistics"], 600, 440)
        reopened["Options"] = self.open_from_main(main, (320, 55), "Options")
        for title, window in reopened.items():
            def at_rest():
                shot = self.shot(f"reopened-{title}.png", window)
                # Not grown over its frame, not lit, not a pixel low.
                return pixel(shot, 373, 6) == (0, 0, 0) and pixel(shot, 381, 7) == (0, 128, 0)
            wait_until(at_rest, timeout=5, what=f"close button of {title} at rest")

    def test_every_window_first_shows_in_the_middle_of_the_work_area(self):
        self.session.close()
        self.session = Session(panel_strut=True)
        self.app = App(self.session)
        area = wait_until(lambda: (a := self.session.work_area()) and a[1] > 0 and a, what="a panel's work area")
        self.start()

        def centred(window, title):
            x, y, width, height = self.session.geometry(window)
            self.assertEqual((x, y), (area[0] + (area[2] - width) // 2, area[1] + (area[3] - height) // 2), title)

        main = self.mapped("Horolan")
        centred(main, "Horolan")
        statistics = self.open_from_main(main, (320, 103), "Statistics")
        centred(statistics, "Statistics")
        self.move(statistics, 600, 440)
        about = self.open_about(main)
        centred(about, "About")
        self.move(about, 0, 30)
        centred(self.open_from_main(main, (320, 55), "Options"), "Options")


if __name__ == "__main__":
    unittest.main()
