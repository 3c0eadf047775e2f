"""The statistics window in a real session, opened from the main window's command menu."""

import datetime
import os
import random
import re
import shutil
import subprocess
import unittest

from desktop import AppTestCase, wait_until

LOCALE = "en_US.UTF-8"  # M/d as 03/15/2026, decimal point


def date_text(day):
    return day.strftime("%m/%d/%Y")


def colours(path):
    """The set of (r, g, b) colours of a picture."""
    out = subprocess.run(["convert", path, "-depth", "8", "-format", "%c", "histogram:info:-"],
                         capture_output=True, text=True, check=True).stdout
    return {tuple(int(v) for v in m.groups()) for m in re.finditer(r"\(\s*(\d+),\s*(\d+),\s*(\d+)", out)}


class StatisticsWindowTest(AppTestCase):
    def write_data_file(self):
        today = datetime.date.today()
        start = (today.replace(day=1) - datetime.timedelta(days=75)).replace(day=12)
        rand = random.Random(7)
        lines = ["[init]", f"startdata={date_text(start)}", f"stopdata={date_text(today)}", "modernskin=1", "[data]"]
        day = start
        while day < today:
            if rand.random() < 0.85:
                lines.append(f"{date_text(day)}={rand.randint(0, 9000) / 1000:g}")
            day += datetime.timedelta(days=1)
        with open(self.app.data_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return start, today

    def window(self, title, size):
        """The visible window of that title and size (the tray icon shares the main window's title)."""
        def found():
            for window in self.app.windows(name=f"^{title}$", visible=True):
                if self.session.geometry(window)[2:] == size:
                    return window
            return None
        return wait_until(found, what=f"{title} window")

    def toggle_from_menu(self, window):
        """Opens the command menu from the window's menu icon and picks View/Hide, Statistics."""
        before = self.app.open_menu(window)
        # About, Commands, View/Hide; into it: Calcul, Options, Statistics.
        for key in ["Down", "Down", "Down", "Right"]:
            self.session.run("xdotool", "key", key)
        wait_until(lambda: len(self.app.shown_windows()) > before + 1, what="View/Hide submenu")
        for key in ["Down", "Down", "Return"]:
            self.session.run("xdotool", "key", key)

    def test_opened_from_the_menu_it_shows_the_users_months(self):
        start, today = self.write_data_file()
        self.app.start(locale=LOCALE)
        main = self.window("Horolan", (400, 145))
        self.toggle_from_menu(main)
        window = self.window("Statistics", (400, 300))
        x, y, width, height = self.session.geometry(window)
        screen_w, screen_h = self.session.screen_size()
        self.assertLessEqual(abs(x + width // 2 - screen_w // 2), 2)

        self.assertTrue(self.session.is_mapped(window))
        shot = self.session.settled_screenshot(os.path.join(self.app.folder, "statistics.png"), window)
        seen = colours(shot)
        for colour in [(220, 240, 220), (160, 210, 160), (0, 128, 0), (0, 255, 0)]:
            self.assertIn(colour, seen)  # grid, fixed cells, label-button face and text
        target = os.environ.get("HOROLAN_SHOTS")
        if target:
            shutil.copy(shot, os.path.join(target, "statistics.png"))

        # The same command, from the statistics window's own icon, hides it again.
        self.toggle_from_menu(window)
        wait_until(lambda: not self.app.windows(name="^Statistics$", visible=True), what="statistics window hidden")


if __name__ == "__main__":
    unittest.main()
