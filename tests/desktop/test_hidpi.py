"""A screen scaled by 2: the windows show pictures drawn for it, not the 1x
ones stretched."""

import os
import shutil
import subprocess
import time
import unittest

from desktop import BINARY, AppTestCase, wait_until

BUILD = os.environ.get("HOROLAN_BUILD", "")


def pixels(path, x, y, width, height, doubled=False):
    """Rows of (r, g, b) of a part of an image; doubled: of the image first doubled pixel for pixel."""
    command = ["convert", path] + (["-filter", "point", "-resize", "200%"] if doubled else [])
    command += ["-crop", f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"]
    raw = subprocess.run(command, capture_output=True, check=True).stdout
    return [[tuple(raw[(row * width + col) * 3:(row * width + col) * 3 + 3]) for col in range(width)]
            for row in range(height)]


def difference(p, q):
    return sum(abs(a - b) for a, b in zip(p, q))


def distinct_edges(rows, threshold=100):
    """Neighbouring pixels (side by side or one above the other) that differ clearly."""
    count = 0
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if x + 1 < len(row):
                count += difference(p, row[x + 1]) > threshold
            if y + 1 < len(rows):
                count += difference(p, rows[y + 1][x]) > threshold
    return count


class ScaledScreenTest(AppTestCase):
    def test_the_title_strip_at_scale_2_is_sharper_than_the_1x_picture_doubled(self):
        title = os.path.join(BUILD, "resources/artwork/title.png")
        if not os.path.isfile(title):
            self.skipTest("no build folder with the artwork")
        # The 2x pictures lie beside the program, as in its build folder.
        shutil.copy(os.path.join(os.path.dirname(BINARY), "artwork-2x.rcc"), self.app.folder)
        with open(self.app.data_file, "w") as f:
            f.write("[init]\nmodernskin=1\n")
        self.app.start(extra_env={"QT_SCALE_FACTOR": "2"})
        window = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(window) and self.session.geometry(window)[2:] == (800, 290),
                   what="the main window at twice its size")
        time.sleep(0.5)
        shot = self.session.screenshot(os.path.join(self.app.folder, "scaled.png"), window)

        # The central tab with its slanted sides and the name on it: 98..300 x 0..15 in window pixels.
        area = (196, 0, 404, 30)
        shown = pixels(shot, *area)
        doubled = pixels(title, *area, doubled=True)
        mean = sum(difference(p, q) for a, b in zip(shown, doubled) for p, q in zip(a, b)) / (area[2] * area[3])
        self.assertLess(mean, 60, "the same picture")
        self.assertGreater(distinct_edges(shown), 1.5 * distinct_edges(doubled))


if __name__ == "__main__":
    unittest.main()
