"""Where the windows stand on the X server: a skin switch gives a window a
frame or takes it off, and the window stays where it is."""

import os
import unittest

from desktop import AppTestCase, wait_until


class PlacesTest(AppTestCase):
    def frame_extents(self, window):
        out = self.session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout
        return tuple(int(v) for v in out.split("=")[1].split(",")) if "=" in out else (0, 0, 0, 0)

    def framed(self, window):
        return any(self.frame_extents(window))

    def frame_place(self, window):
        """The top-left corner of the window with its frame, as the window manager placed it."""
        x, y, _, _ = self.session.geometry(window)
        left, _, top, _ = self.frame_extents(window)
        return x - left, y - top

    def settled_place(self, window):
        """The frame's corner once it has held still for a moment: the window
        manager may place a re-shown window in more than one step."""
        last = []

        def still():
            place = self.frame_place(window)
            last.append(place)
            return len(last) >= 4 and last[-4:] == [place] * 4

        wait_until(still, interval=0.1, what="the window at rest")
        return last[-1]

    def switch(self, options, to_classic):
        """Clicks "Use modern skin" until the frame shows the other skin (a click
        before the window takes input is lost)."""
        def switched():
            if self.framed(options) == to_classic:
                return True
            self.session.click(options, 20, 255 if to_classic else 225)
            try:
                return wait_until(lambda: self.framed(options) == to_classic, timeout=5, what="skin")
            except AssertionError:
                return False

        wait_until(switched, what="the skin switch")
        return self.settled_place(options)

    def open_options(self, main):
        def opened():
            self.session.click(main, 320, 55)  # "Options"
            try:
                return wait_until(lambda: self.app.windows(name="^Options$", visible=True), timeout=3,
                                  what="options window")
            except AssertionError:
                return None

        return wait_until(opened, what="options window")[0]

    def close_options(self, options):
        """The window manager's close (openbox: Alt+F4), in either skin."""
        def closed():
            if not self.session.is_mapped(options):
                return True
            self.session.run("xdotool", "windowactivate", "--sync", str(options), check=False)
            self.session.run("xdotool", "key", "alt+F4", check=False)
            try:
                return wait_until(lambda: not self.session.is_mapped(options), timeout=3, what="options closed")
            except AssertionError:
                return False

        wait_until(closed, what="options closed")

    def test_the_options_window_keeps_its_place_over_skin_round_trips(self):
        """Switched while open, and switched, closed and opened again as a user
        who tries both skins would."""
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nmodernskin=1\n")
        self.app.start()
        main = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        options = self.open_options(main)
        # Away from the centre and the screen's edges: any drift shows.
        self.session.run("xdotool", "windowmove", str(options), "150", "120")
        wait_until(lambda: self.frame_place(options) == (150, 120), what="moved options window")
        modern = [self.settled_place(options)]
        classic = []
        for reopen in (False, False, True, True):
            classic.append(self.switch(options, to_classic=True))
            if reopen:
                self.close_options(options)
                options = self.open_options(main)
                classic.append(self.settled_place(options))
            modern.append(self.switch(options, to_classic=False))
            if reopen:
                self.close_options(options)
                options = self.open_options(main)
                modern.append(self.settled_place(options))
        self.assertEqual(modern, [(150, 120)] * len(modern), "modern: the window's corner after each round trip")
        self.assertEqual(classic, [(150, 120)] * len(classic), "classic: the frame's corner where the window stood")

    def stacking(self, names):
        """The named windows from bottom to top, as the window manager stacks them."""
        out = self.session.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False).stdout
        stacked = [int(w.strip().rstrip(","), 16) for w in out.split("#", 1)[-1].split()] if "#" in out else []
        return [names[window] for window in stacked if window in names]

    def test_a_skin_switch_keeps_the_windows_stacked_as_they_were_and_the_focus_where_it_was(self):
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nmodernskin=1\n")
        self.app.start()
        main = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="main window")[0]
        names = {main: "Horolan"}
        # Each opens in the middle, over the main window's buttons: moved aside.
        for title, at, aside in (("Statistics", (320, 103), (600, 440)), ("About", None, (450, 400))):
            def opened():
                if at:
                    self.session.click(main, *at)
                else:  # the menu icon, then "About", the menu's first entry
                    self.session.click(main, 18, 15)
                    self.session.run("xdotool", "sleep", "0.3", "key", "Down", "Return")
                try:
                    return wait_until(lambda: self.app.windows(name=f"^{title}$", visible=True), timeout=3,
                                      what=title)
                except AssertionError:
                    return None
            window = wait_until(opened, what=title)[0]
            names[window] = title
            self.session.run("xdotool", "windowmove", str(window), *map(str, aside))
            wait_until(lambda: self.frame_place(window) == aside, what=f"{title} moved aside")
        options = self.open_options(main)
        names[options] = "Options"
        # Statistics under About, the switch's own window on top: an order the switch's does not give.
        for title in ("Horolan", "Statistics", "About", "Options"):
            window = next(w for w, n in names.items() if n == title)
            self.session.focus(window)
        order = ["Horolan", "Statistics", "About", "Options"]
        wait_until(lambda: self.stacking(names) == order, what="the windows stacked as asked")
        for to_classic in (True, False):
            self.switch(options, to_classic)
            skin = "classic" if to_classic else "modern"
            wait_until(lambda: self.stacking(names) == order, timeout=5, what=f"{skin}: the same order")
            wait_until(lambda: self.session.active(options), timeout=5, what=f"{skin}: the focus on Options")
            folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
            self.session.screenshot(os.path.join(folder, f"stacking-{skin}.png"))


if __name__ == "__main__":
    unittest.main()
