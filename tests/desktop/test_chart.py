"""The statistics window's chart in a real session: its bars measured on the
screen, its items read over the accessibility bus as a screen reader reads
them, and its scales and months turned with the keyboard; and the windows'
places on that bus."""

import datetime
import json
import os
import shutil
import subprocess
import unittest

from desktop import App, Session, XDisplay, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
LOCALE = "en_US.UTF-8"  # 12/01/2026, decimal point
TODAY = datetime.date(2026, 12, 20)
# The clock starts on TODAY at noon and runs: nothing here waits for a tick.
FAKETIME = "@2026-12-20 12:00:00"
FIRST = datetime.date(2025, 1, 1)

# December 2026 up to yesterday: the days the bars are measured on.
DECEMBER = {1: 2.0, 2: 4.0, 3: 6.0, 4: 8.0, 5: 1.0, 6: 0.0, 8: 3.5, 10: 7.25, 11: 0.5, 15: 5.0, 19: 6.5}
BAR = (0, 128, 0)         # the label-buttons' face green
SELECTED = (100, 255, 0)  # the title's green


def date_text(day):
    return day.strftime("%m/%d/%Y")


def hours_text(value):
    return "%g" % value


def known_days():
    """Every day from FIRST to yesterday: December's known ones, before them a pattern."""
    days = {}
    day = FIRST
    while day < TODAY:
        if day.year == 2026 and day.month == 12:
            if day.day in DECEMBER:
                days[day] = DECEMBER[day.day]
        elif day.toordinal() % 4:
            days[day] = (day.toordinal() % 9) * 0.75
        day += datetime.timedelta(days=1)
    return days


def pixels(path):
    """The picture as rows of (r, g, b)."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    body = data[at + 1:]
    return [[tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


class ChartTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)
        # A session bus with the accessibility bus's launcher on it, as a desktop has.
        session_bus = self.session.start_bus()
        env = dict(self.session.env, DBUS_SESSION_BUS_ADDRESS=session_bus)
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.processes.append(launcher)

        def address():
            out = subprocess.run(["dbus-send", "--bus=" + session_bus, "--print-reply=literal", "--dest=org.a11y.Bus",
                                  "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
            return out.stdout.strip() if out.returncode == 0 else None

        self.a11y_bus = wait_until(address, what="accessibility bus")
        self.session_bus = session_bus
        self.app = App(self.session)
        self.addCleanup(self.app.stop)
        self.shots = os.environ.get("HOROLAN_SHOTS")

    def start(self, modern, init=()):
        lines = ["[init]", "startdata=" + date_text(FIRST), "stopdata=" + date_text(TODAY - datetime.timedelta(days=1)),
                 "modernskin=%d" % modern, "splash=0", *init, "[data]"]
        lines += ["%s=%s" % (date_text(d), hours_text(v)) for d, v in sorted(known_days().items())]
        with open(self.app.data_file, "w") as f:
            f.write("\n".join(lines) + "\n")
        self.app.start(locale=LOCALE, faketime=FAKETIME,
                       extra_env={"DBUS_SESSION_BUS_ADDRESS": self.session_bus, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.pid = self.app.program_pid()
        return wait_until(lambda: self.session.find_windows(name="^Horolan$", pid=self.pid), what="main window")[0]

    def statistics(self):
        found = self.session.find_windows(name="^Statistics$", pid=self.pid, visible=True)
        return found[0] if found else None

    def click_until(self, window, x, y, done, what):
        """Clicks until done() holds: a click may come before the window takes input."""
        def clicked():
            self.session.click(window, x, y)
            try:
                return wait_until(done, timeout=2, what=what)
            except AssertionError:
                return None
        return wait_until(clicked, timeout=30, what=what)

    def chart(self):
        """The chart's name and items as the accessibility bus gives them; None while there is none."""
        out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_chart.py"), self.a11y_bus],
                             capture_output=True, text=True, timeout=60)
        return json.loads(out.stdout) if out.returncode == 0 and out.stdout.strip() else None

    def shown_windows(self):
        """The program's shown windows by name, with their places as the accessibility bus gives them."""
        out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_chart.py"), self.a11y_bus, "--windows"],
                             capture_output=True, text=True, timeout=60)
        return {w["name"]: w for w in json.loads(out.stdout)} if out.returncode == 0 and out.stdout.strip() else {}

    def chart_where(self, predicate, what):
        return wait_until(lambda: (lambda c: c if c and predicate(c) else None)(self.chart()), timeout=20,
                          interval=0.2, what=what)

    def press(self, window, key, predicate, what):
        self.session.key(window, key)
        return self.chart_where(predicate, what)

    def shot(self, window, name):
        path = self.session.settled_screenshot(os.path.join(self.app.folder, name), window)
        if self.shots:
            shutil.copy(path, os.path.join(self.shots, name))
        return path

    @staticmethod
    def selected(chart):
        return [item for item in chart["items"] if item["selected"]]

    def test_bars_have_the_heights_of_their_hours_and_the_keys_turn_scales_and_months(self):
        main = self.start(modern=True)
        window = self.click_until(main, 320, 103, self.statistics, "statistics window")  # "Statistics"
        chart = self.click_until(window, 261, 12, self.chart, "chart")  # "Chart" in the title strip
        self.session.run("xdotool", "mousemove", "0", "0")  # the label-button fades back for the pictures

        # Today's month: a bar per day up to today, named by date and hours.
        self.assertTrue(chart["name"].startswith("December 2026: "), chart["name"])
        items = chart["items"]
        self.assertEqual(len(items), 20)
        for day in range(1, 20):
            self.assertEqual(items[day - 1]["name"],
                             "12/%02d/2026: %s" % (day, hours_text(DECEMBER.get(day, 0))))
        self.assertEqual([i["name"][:10] for i in self.selected(chart)], ["12/20/2026"])
        self.assertTrue(self.selected(chart)[0]["focused"], "the keyboard's focus is on the chart")

        # On the screen each bar is as high as its item, and the heights go with the hours.
        x0, y0 = self.session.geometry(window)[:2]
        tallest = max(DECEMBER.values())
        highest = next(i for i in items if i["name"].endswith(": " + hours_text(tallest)))
        full = highest["h"]
        self.assertGreater(full, 60)

        def drawn(picture, item):
            x, bottom = item["x"] - x0 + item["w"] // 2, item["y"] - y0 + item["h"]
            height = 0
            while picture[bottom - 1 - height][x] in (BAR, SELECTED):
                height += 1
            return height, picture[bottom][x]

        # On a loaded machine the chart's paint may land after the first screenshot.
        def painted():
            picture = pixels(self.shot(window, "chart-days.png"))
            return picture if drawn(picture, highest)[0] == full else None

        picture = wait_until(painted, what="the chart's bars on the screen")
        for day, item in enumerate(items[:19], start=1):
            hours = DECEMBER.get(day, 0)
            with self.subTest(day=day):
                self.assertLessEqual(abs(item["h"] - hours / tallest * full), 1.0)
                height, below = drawn(picture, item)
                self.assertEqual(height, item["h"])
                self.assertNotIn(below, (BAR, SELECTED))

        # The arrows move the selection; Page Up and Page Down turn the month.
        chart = self.press(window, "Left", lambda c: [i["name"][:10] for i in self.selected(c)] == ["12/19/2026"],
                           "the 19th selected")
        chart = self.press(window, "Prior", lambda c: c["name"].startswith("November 2026"), "November")
        self.assertEqual(len(chart["items"]), 30)
        self.assertEqual(self.selected(chart)[0]["name"][:10], "11/19/2026")
        chart = self.press(window, "Next", lambda c: c["name"].startswith("December 2026"), "December again")

        # The other scales, by their keys.
        chart = self.press(window, "w", lambda c: c["name"].startswith("Average"), "weeks")
        self.assertEqual(len(chart["items"]), 52)
        self.assertTrue(chart["items"][-1]["name"].startswith("Week 51, 12/14/2026 to 12/20/2026: "))
        self.shot(window, "chart-weeks.png")
        chart = self.press(window, "m", lambda c: c["name"] == "Months 2025 to 2026", "months")
        self.assertEqual(len(chart["items"]), 24)
        # December's days and today's first minutes.
        december = float(chart["items"][-1]["name"].split(": ")[1])
        self.assertAlmostEqual(december, sum(DECEMBER.values()), delta=0.1)
        self.assertEqual(self.selected(chart)[0]["name"][:7], "12/2026")
        self.shot(window, "chart-months.png")
        chart = self.press(window, "y", lambda c: c["name"].startswith("2026: "), "year")
        self.assertEqual(len(chart["items"]), 354)  # 1 January to today
        self.assertEqual(self.selected(chart)[0]["name"][:10], "12/19/2026")
        self.shot(window, "chart-year.png")
        chart = self.press(window, "Up", lambda c: self.selected(c)[0]["name"][:10] == "12/18/2026", "a day up")
        chart = self.press(window, "Prior", lambda c: c["name"].startswith("2025: "), "the year before")
        self.assertEqual(len(chart["items"]), 365)
        chart = self.press(window, "d", lambda c: c["name"].startswith("December 2025"), "its December")
        self.assertEqual(self.selected(chart)[0]["name"][:10], "12/18/2025")

        # "Table" brings the grid back.
        self.click_until(window, 261, 12, lambda: self.chart() is None, "table")

    def test_a_screen_reader_finds_each_window_where_it_shows(self):
        main = self.start(modern=True)
        self.session.click(main, 320, 55)  # "Options", a window first shown now
        options = wait_until(lambda: self.session.find_windows(name="^Options$", pid=self.pid, visible=True),
                             what="options window")[0]
        for name, window in [("Horolan", main), ("Options", options)]:
            with self.subTest(window=name):
                self.assert_read_where_shown(name, window)

    def test_a_false_word_of_the_windows_place_is_put_right(self):
        # What the program is told when its place is read back too early: the frame's first place.
        main = self.start(modern=True)
        self.assert_read_where_shown("Horolan", main)
        with XDisplay(self.session.display) as x:
            x.tell_place(main, 0, 0, *self.session.geometry(main)[2:])
        self.assert_read_where_shown("Horolan", main)

    def assert_read_where_shown(self, name, window):
        """The accessibility bus gives the window the place and size it has on the screen."""
        on_screen = self.session.geometry(window)
        read = []

        def agree():
            place = self.shown_windows().get(name)
            read.append(place and (place["x"], place["y"], place["w"], place["h"]))
            return read[-1] == on_screen

        try:
            wait_until(agree, timeout=10, interval=0.2, what=name)
        except AssertionError:
            self.fail(f"{name} reads at {read[-1]}, shows at {on_screen}")

    def test_with_limits_the_days_and_weeks_over_them_say_so_in_both_skins(self):
        # Five hours a day, 20 a week: 3, 4, 10 and 19 December and the week of 30 November to 6 December.
        over_days = [day for day, hours in DECEMBER.items() if hours > 5]
        for modern, strip in ((True, (261, 12)), (False, (320, 92))):
            with self.subTest(modern=modern):
                main = self.start(modern, init=["daily_limit_minutes=300", "weekly_limit_minutes=1200"])
                window = self.click_until(main, 320, 103 if modern else 98, self.statistics, "statistics window")
                chart = self.click_until(window, *strip, self.chart, "chart")
                self.session.run("xdotool", "mousemove", "0", "0")
                over = [i["name"] for i in chart["items"] if i["name"].endswith(", over the limit")]
                self.assertEqual(over, ["12/%02d/2026: %s, over the limit" % (day, hours_text(DECEMBER[day]))
                                        for day in over_days])
                self.shot(window, "chart-limit-days-%s.png" % ("modern" if modern else "classic"))
                chart = self.press(window, "w", lambda c: c["name"].startswith("Average"), "weeks")
                weeks = [i["name"] for i in chart["items"][-3:]]
                self.assertTrue(weeks[0].startswith("Week 49, ") and weeks[0].endswith(", over the limit"), weeks)
                self.assertFalse(weeks[1].endswith(", over the limit"), weeks)
                self.shot(window, "chart-limit-weeks-%s.png" % ("modern" if modern else "classic"))
                self.app.stop()

    def test_in_the_classic_skin_it_follows_the_window_maximised(self):
        main = self.start(modern=False)
        window = self.click_until(main, 320, 98, self.statistics, "statistics window")  # "Statistics"
        chart = self.click_until(window, 320, 92, self.chart, "chart")  # "Chart" under the check box
        width = self.session.geometry(window)[2]
        self.assertEqual(width, 400)
        last = chart["items"][-1]
        self.assertLess(last["x"] + last["w"], self.session.geometry(window)[0] + width)
        self.shot(window, "chart-days-classic.png")
        for key, name in [("w", "chart-weeks-classic.png"), ("m", "chart-months-classic.png"),
                          ("y", "chart-year-classic.png")]:
            before = chart["name"]
            chart = self.press(window, key, lambda c: c["name"] != before, name)
            self.shot(window, name)
        self.press(window, "d", lambda c: c["name"].startswith("December 2026"), "days")

        # The frame's maximise button: the bars spread over the screen.
        screen_width = self.session.screen_size()[0]
        x, y = self.session.geometry(window)[:2]

        def maximised():
            # openbox's theme: iconify, maximise and close at the right of the title, 16 pixels apart.
            self.session.run("xdotool", "mousemove", str(x + width - 26), str(y - 10), "click", "1")
            try:
                return wait_until(lambda: self.session.geometry(window)[2] >= screen_width - 20, timeout=3)
            except AssertionError:
                return False

        wait_until(maximised, timeout=20, what="maximised window")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ",
                      self.session.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout)
        chart = self.chart_where(lambda c: c["items"][-1]["x"] > screen_width * 0.5, "bars across the screen")
        self.assertLess(chart["items"][-1]["x"] + chart["items"][-1]["w"], screen_width)
        self.assertGreater(max(i["h"] for i in chart["items"]), 300)


if __name__ == "__main__":
    unittest.main()
