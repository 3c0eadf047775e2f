"""horolan-report run as a user runs it, on data files written the way the program writes them."""

import csv
import datetime
import io
import json
import os
import pwd
import shutil
import stat
import subprocess
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ET

REPORT = os.environ.get("HOROLAN_REPORT", "")
SVG = "{http://www.w3.org/2000/svg}"


def data_file(start, stop, days, date="%Y-%m-%d", decimal=".", newline="\n", extra=()):
    """An INI text as the program writes it: [init] with the two dates, [data] one key per day."""
    def hours(value):
        return repr(value).replace(".", decimal) if isinstance(value, float) else str(value)
    lines = ["[init]", "startdata=" + start.strftime(date), "stopdata=" + stop.strftime(date), "refresh=0", "[data]"]
    lines += ["%s=%s" % (day.strftime(date), hours(value)) for day, value in sorted(days.items())]
    lines += list(extra)
    return newline.join(lines) + newline


def day(text):
    return datetime.date.fromisoformat(text)


def every_day(first, last):
    while first <= last:
        yield first
        first += datetime.timedelta(days=1)


@unittest.skipUnless(REPORT and os.path.exists(REPORT), "HOROLAN_REPORT names no binary")
class ReportTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="horolan-report-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.files = {}

    def write(self, name, text, encoding="ascii"):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(text.encode(encoding))
        self.files[path] = None
        return path

    def run_report(self, *args, locale="C.UTF-8", binary=REPORT, status=0):
        """Runs the command; every data file must keep every byte and its modification time."""
        before = {path: self.snapshot(path) for path in self.files}
        env = dict(os.environ, LC_ALL=locale, COLUMNS="100")
        done = subprocess.run([binary, *args], capture_output=True, env=env, cwd=self.dir, timeout=30)
        for path, state in before.items():
            self.assertEqual(self.snapshot(path), state, path + " was touched")
        self.assertEqual(done.returncode, status, done.stderr.decode())
        return done.stdout.decode(), done.stderr.decode()

    @staticmethod
    def snapshot(path):
        if os.path.isdir(path):
            return sorted(os.listdir(path))
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read(), os.stat(path).st_mtime_ns

    # A laptop and a desktop: days of their own and days on both.
    laptop_days = {day("2026-11-29"): 1.5, day("2026-12-01"): 2.25, day("2026-12-02"): 0.016, day("2026-12-04"): 7}
    desktop_days = {day("2026-12-02"): 3, day("2026-12-03"): 4.5, day("2026-12-04"): 0.5, day("2026-12-06"): 8}

    def two_machines(self):
        laptop = self.write("laptop.ini", data_file(day("2026-11-29"), day("2026-12-04"), self.laptop_days))
        desktop = self.write("desktop.ini", data_file(day("2026-12-02"), day("2026-12-06"), self.desktop_days))
        return laptop, desktop

    def merged(self, first, last):
        return {d: self.laptop_days.get(d, 0) + self.desktop_days.get(d, 0) for d in every_day(first, last)}

    def test_csv_and_json_read_back_give_the_days_and_hours(self):
        laptop, _ = self.two_machines()
        expected = {d: self.laptop_days.get(d, 0) for d in every_day(day("2026-11-29"), day("2026-12-04"))}
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", "--rate", "10", laptop)
        rows = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual([day(r["date"]) for r in rows], list(expected))
        self.assertEqual([float(r["hours"]) for r in rows], list(expected.values()))
        self.assertEqual(rows[2]["duration"], "02:15:00")
        self.assertEqual(rows[2]["cost"], "22.5")
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--json", laptop)
        objects = json.loads(out)
        self.assertEqual({day(o["date"]): o["hours"] for o in objects}, expected)
        self.assertEqual(objects[3]["duration"], "00:00:57")  # 0.016 h, seconds cut

    def test_months_in_csv_and_a_month_of_days(self):
        laptop, _ = self.two_machines()
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", "--by", "month", laptop)
        self.assertEqual([(r["month"], float(r["hours"])) for r in csv.DictReader(io.StringIO(out))],
                         [("2026-11", 1.5), ("2026-12", 2.25 + 0.016 + 7)])
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--month", "2026-12", "--csv", laptop)
        self.assertEqual([r["date"] for r in csv.DictReader(io.StringIO(out))],
                         ["2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04"])

    def test_iso_weeks_in_every_output(self):
        laptop, desktop = self.two_machines()
        # Sunday 29 November closes week 48; 1 to 4 December lie in week 49.
        expected = [("2026-W48", 1.5), ("2026-W49", 2.25 + 0.016 + 7)]
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", "--by", "week", laptop)
        self.assertEqual([(r["week"], float(r["hours"])) for r in csv.DictReader(io.StringIO(out))], expected)
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--json", "--by", "week", "--by-file", laptop, desktop)
        weeks = json.loads(out)
        self.assertEqual([w["date"] for w in weeks], ["2026-W48", "2026-W49"])
        self.assertEqual(weeks[1]["desktop.ini"], 3 + 4.5 + 0.5 + 8)  # Sunday the 6th still in week 49
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--hours", "--by", "week", "--rate", "10", laptop)
        self.assertIn("\nWeek      Total   Cost\n2026-W48    1.5     15\n", out)
        self.assertTrue(out.endswith("2026-W49  9.266  92.66\n"), out)
        image = os.path.join(self.dir, "weeks.svg")
        self.run_report("--date-format", "yyyy-MM-dd", "--svg", image, "--by", "week", laptop)
        root = ET.parse(image).getroot()
        self.assertIn("hours per week", [t.text for t in root.iter(SVG + "text")])
        self.assertEqual([b.find(SVG + "title").text.split(":")[0] for b in root.iter(SVG + "rect")
                          if b.get("class") == "bar"], ["2026-W48", "2026-W49"])
        self.run_report("--date-format", "yyyy-MM-dd", "--days", "--by", "week", laptop, status=2)

    def test_two_files_merge_day_by_day_and_by_file_gives_each_share(self):
        laptop, desktop = self.two_machines()
        expected = self.merged(day("2026-11-29"), day("2026-12-06"))
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", "--by-file", laptop, desktop)
        rows = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual(list(rows[0]), ["date", "hours", "duration", "laptop.ini", "desktop.ini"])
        self.assertEqual({day(r["date"]): float(r["hours"]) for r in rows}, expected)
        for r in rows:
            d = day(r["date"])
            self.assertEqual(float(r["laptop.ini"]), self.laptop_days.get(d, 0), d)
            self.assertEqual(float(r["desktop.ini"]), self.desktop_days.get(d, 0), d)
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--json", "--by-file", laptop, desktop)
        objects = {day(o["date"]): o for o in json.loads(out)}
        self.assertEqual(objects[day("2026-12-04")]["hours"], 7.5)
        self.assertEqual((objects[day("2026-12-04")]["laptop.ini"], objects[day("2026-12-04")]["desktop.ini"]), (7, 0.5))

        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--hours", laptop, desktop)
        summary = {line[:16].strip(): line[16:] for line in out.split("\n\n")[0].splitlines()}
        self.assertEqual(summary["File name"], "laptop.ini, desktop.ini")
        self.assertEqual(summary["No. of days"], "8")
        self.assertEqual(float(summary["Total h"]), sum(expected.values()))
        self.assertEqual(summary["Maxim value"], "8 on 2026-12-06")

    def test_the_svg_parses_and_has_one_bar_per_day_shown(self):
        laptop, desktop = self.two_machines()
        image = os.path.join(self.dir, "chart.svg")
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--svg", image, "--from", "2026-11-30", laptop, desktop)
        self.assertEqual(out, "")
        bars = [r for r in ET.parse(image).getroot().iter(SVG + "rect") if r.get("class") == "bar"]
        expected = self.merged(day("2026-11-30"), day("2026-12-06"))
        self.assertEqual(len(bars), len(expected))
        self.assertEqual([float(b.get("data-hours")) for b in bars], list(expected.values()))
        self.assertEqual([b.find(SVG + "title").text.split(":")[0] for b in bars], [d.isoformat() for d in expected])
        heights = [float(b.get("height")) for b in bars]
        self.assertEqual(heights.index(max(heights)), list(expected).index(day("2026-12-06")))

        # The image never goes over a data file.
        self.run_report("--date-format", "yyyy-MM-dd", "--svg", laptop, laptop, status=2)

    def test_a_limit_marks_the_days_over_it_in_text_csv_and_json(self):
        laptop, desktop = self.two_machines()
        # Merged, 4 December holds 7 + 0.5 hours, at the limit of 7.5, and 6 December 8, over it.
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", "--limit", "7.5", laptop, desktop)
        rows = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual(list(rows[0]), ["date", "hours", "duration", "over_limit"])
        self.assertEqual([r["date"] for r in rows if r["over_limit"] == "1"], ["2026-12-06"])
        self.assertEqual({r["over_limit"] for r in rows}, {"0", "1"})
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--json", "--limit", "7,5", laptop, desktop,
                                 locale="de_DE.UTF-8")
        self.assertEqual([o["date"] for o in json.loads(out) if o["over_limit"] is True], ["2026-12-06"])
        # The plain report lists the days then, not the months.
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--hours", "--limit", "7.5", laptop, desktop)
        summary, lines = out.split("\n\n")
        self.assertIn("Over the limit  1 day over 7.5\n", summary + "\n")
        self.assertEqual([line.split()[0] for line in lines.splitlines() if line.endswith("  over the limit")],
                         ["2026-12-06"])
        self.assertIn("2026-12-04    7.5\n", lines)
        # Weeks against a weekly limit, Monday to Sunday.
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", "--by", "week", "--limit", "20", laptop, desktop)
        self.assertEqual([(r["week"], r["over_limit"]) for r in csv.DictReader(io.StringIO(out))],
                         [("2026-W48", "0"), ("2026-W49", "1")])
        # Without it nothing changes.
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--csv", laptop, desktop)
        self.assertNotIn("over_limit", out)
        for args in (["--limit", "0"], ["--limit", "8", "--chart"], ["--limit", "8", "--svg", "x.svg"]):
            with self.subTest(args=args):
                self.run_report("--date-format", "yyyy-MM-dd", *args, laptop, status=2)

    def test_terminal_chart_in_blocks_and_in_ascii(self):
        laptop, _ = self.two_machines()
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--chart", "--width", "60", laptop)
        lines = out.splitlines()
        self.assertEqual(len(lines), 1 + 6)
        self.assertIn("\u2588", lines[-1])  # the largest day is a full bar
        self.assertTrue(all(len(line) <= 60 for line in lines[1:]))
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--ascii", "--width", "60", "--hours", laptop)
        self.assertTrue(out.isascii())
        self.assertEqual(out.splitlines()[-1].split()[-1], "7")
        self.assertEqual(out.splitlines()[-1].count("#"), max(line.count("#") for line in out.splitlines()))
        # A locale without block characters gets the ASCII chart.
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--chart", laptop, locale="C")
        self.assertTrue(out.isascii())
        self.assertIn("#", out)

    def test_a_german_file_with_crlf_read_under_en_us(self):
        days = {day("2026-03-05"): 2.5, day("2026-03-06"): 7.0, day("2026-03-17"): 0.016}
        german = self.write("alice.ini", data_file(day("2026-03-05"), day("2026-03-17"), days, date="%d.%m.%Y",
                                                   decimal=",", newline="\r\n", extra=["2026-03-07=9", "3/8/2026=1"]))
        out, err = self.run_report("--date-format", "d.M.yyyy", "--decimal", ",", "--csv", german, locale="en_US.UTF-8")
        rows = {day(r["date"]): float(r["hours"]) for r in csv.DictReader(io.StringIO(out))}
        self.assertEqual(rows, {d: days.get(d, 0) for d in every_day(day("2026-03-05"), day("2026-03-17"))})
        # Keys in another format are counted on standard error, with the first of them.
        self.assertEqual(err.count("\n"), 1, err)
        self.assertIn("2 keys of [data] are not dates in the format d.M.yyyy", err)
        self.assertIn('line 9: "2026-03-07"', err)

        # The locale's own format, as the program reads the file.
        out, err = self.run_report("--csv", german, locale="de_DE.UTF-8")
        self.assertEqual({day(r["date"]): float(r["hours"]) for r in csv.DictReader(io.StringIO(out))}, rows)

        # Read in en_US's format instead: one line naming the file and the bad line.
        _, err = self.run_report(german, locale="en_US.UTF-8", status=1)
        self.assertEqual(err, 'horolan-report: %s:2: startdata "05.03.2026" is not a date in the format MM/dd/yyyy'
                              ' (see --date-format)\n' % german)
        # Hours with either decimal separator read alike.
        out, err = self.run_report("--date-format", "dd.MM.yyyy", "--csv", german, locale="en_US.UTF-8")
        self.assertEqual({day(r["date"]): float(r["hours"]) for r in csv.DictReader(io.StringIO(out))}, rows)

    def test_files_that_cannot_be_read_exit_1_with_one_line(self):
        missing = os.path.join(self.dir, "missing.ini")
        empty = self.write("empty.ini", "")
        folder = os.path.join(self.dir, "folder.ini")
        os.mkdir(folder)
        self.files[folder] = None
        good, _ = self.two_machines()
        for path, reason in [(missing, "No such file or directory"), (empty, "empty file, no dates of use"),
                             (folder, "Is a directory")]:
            with self.subTest(path=path):
                out, err = self.run_report("--date-format", "yyyy-MM-dd", good, path, status=1)
                self.assertEqual(out, "")
                self.assertEqual(err, "horolan-report: %s: %s\n" % (path, reason))
        self.assertFalse(os.path.exists(missing))

    def test_bad_usage_exits_2(self):
        good, _ = self.two_machines()
        for args in (["--bogus", good], ["--from", "2026-13-01", good], ["--csv", "--json", good],
                     ["--month", "2026-12", "--year", "2026", good], ["--date-format", "dd.MM", good],
                     ["--rate", "ten", good], [good, good], [good, "--decimal"]):
            with self.subTest(args=args):
                out, err = self.run_report(*args, status=2)
                self.assertEqual(out, "")
                self.assertTrue(err.startswith("horolan-report: "), err)
        out, _ = self.run_report("--help")
        self.assertIn("Usage: horolan-report", out)
        out, _ = self.run_report("--version")
        self.assertEqual(out, "horolan-report 2.1.1\n")

    def test_without_file_it_reads_the_users_file_beside_it(self):
        folder = os.path.join(self.dir, "copy")
        os.mkdir(folder)
        binary = shutil.copy(REPORT, folder)
        user = pwd.getpwuid(os.geteuid()).pw_name
        own = self.write(os.path.join("copy", user + ".ini"),
                         data_file(day("2026-12-01"), day("2026-12-02"), {day("2026-12-02"): 3.5}))
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--hours", binary=binary)
        self.assertIn("File name       %s.ini\n" % user, out)
        self.assertIn("Total h         3.5\n", out)
        self.assertTrue(out.endswith("\n2026-12  3.5\n"), out)
        self.assertTrue(os.path.exists(own))

    def test_the_image_never_replaces_a_data_file_however_named_nor_what_is_no_file(self):
        laptop, desktop = self.two_machines()
        run = lambda target, status=0: self.run_report("--date-format", "yyyy-MM-dd", "--svg", target, desktop,
                                                       status=status)
        link = os.path.join(self.dir, "l.ini")
        os.symlink("laptop.ini", link)  # laptop.ini is not read here, and keeps every byte
        # Data files that are not read here, each named as it is: every one keeps every byte.
        with open(laptop) as f:
            copy = self.write("copy.ini", f.read())
        hard = os.path.join(self.dir, "hard.svg")
        os.link(laptop, hard)
        self.files[hard] = None
        reset = self.write("reset.svg", "[data]\r\n2026-12-04=0.5\r\n")  # "Delete All Data", CRLF
        commented = self.write("commented.ini", "; kept by hand\n\n" + data_file(day("2026-12-01"), day("2026-12-01"),
                                                                                 {day("2026-12-01"): 1}))
        os.mkdir(os.path.join(self.dir, "sub"))
        dangling = os.path.join(self.dir, "gone.svg")
        os.symlink("nothing-here.svg", dangling)
        folder = os.path.join(self.dir, "folder.svg")
        os.mkdir(folder)
        for target, why in [(link, "a link to a Horolan data file"), (copy, "a Horolan data file"),
                            ("copy.ini", "a Horolan data file"), ("sub/../copy.ini", "a Horolan data file"),
                            (hard, "a Horolan data file"), (reset, "a Horolan data file"),
                            (commented, "a Horolan data file"), (dangling, "a symbolic link to nothing"),
                            (folder, "not a regular file, FIFO or character device")]:
            with self.subTest(target=target):
                _, err = run(target, status=2)
                self.assertEqual(err, "horolan-report: %s: %s; the image goes elsewhere\n" % (target, why))
        self.assertTrue(os.path.islink(dangling) and not os.path.exists(dangling))

        # Through a link to an image of before: the image is replaced, the link stays.
        old = self.write("old.svg", "<svg/>")
        del self.files[old]
        to_old = os.path.join(self.dir, "to-old.svg")
        os.symlink("old.svg", to_old)
        run(to_old)
        self.assertTrue(os.path.islink(to_old))
        with open(old) as f:
            self.assertIn("class=\"bar\"", f.read())
        # A new name is made as any new file, after the umask.
        fresh = os.path.join(self.dir, "new.svg")
        run(fresh)
        self.assertEqual(os.stat(fresh).st_mode & 0o777, 0o666 & ~self.umask())

        # A FIFO takes the image as a stream and stays a FIFO.
        fifo = os.path.join(self.dir, "pipe.svg")
        os.mkfifo(fifo)
        got = []
        reader = threading.Thread(target=lambda: got.append(open(fifo, "rb").read()), daemon=True)
        reader.start()
        run(fifo)
        reader.join(30)
        self.assertTrue(got and got[0].startswith(b"<?xml"), got)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))

    @staticmethod
    def umask():
        mask = os.umask(0)
        os.umask(mask)
        return mask

    def test_one_file_named_twice_is_refused_and_names_need_not_be_utf8(self):
        laptop, _ = self.two_machines()
        os.symlink("laptop.ini", os.path.join(self.dir, "link.ini"))
        for other in ("link.ini", "./laptop.ini"):
            with self.subTest(other=other):
                _, err = self.run_report("--date-format", "yyyy-MM-dd", "laptop.ini", other, status=2)
                self.assertEqual(err, "horolan-report: laptop.ini and %s are the same file\n" % other)

        name = os.path.join(self.dir.encode(), b"caf\xe9.ini")
        shutil.copy(laptop, name)
        image = os.path.join(self.dir.encode(), b"\xff chart.svg")
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--hours", name)
        self.assertIn("Total h         10.766\n", out)
        self.run_report("--date-format", "yyyy-MM-dd", "--svg", image, name)
        self.assertIn(b"\xff chart.svg", os.listdir(self.dir.encode()))

    def test_files_of_delete_all_data_and_standard_input(self):
        # "Delete All Data" leaves today's entry only, without [init].
        reset = self.write("reset.ini", "[data]\n2026-12-04=0.5\n2026-12-02=1\n")
        out, err = self.run_report("--date-format", "yyyy-MM-dd", "--hours", "--days", reset)
        self.assertEqual(err, "")
        self.assertIn("No. of days     3\nNo. of months   1\nCounting from   2026-12-02\n"
                      "Counting up to  2026-12-04\nTotal h         1.5\n", out)
        self.assertIn("Medium value    0.5\n", out)
        env = dict(os.environ, LC_ALL="C.UTF-8")
        with open(reset, "rb") as f:
            done = subprocess.run([REPORT, "--date-format", "yyyy-MM-dd", "--hours", "--days", "-"], stdin=f,
                                  capture_output=True, env=env, cwd=self.dir, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.decode(), out.replace("reset.ini", "-"))

    def test_values_a_day_cannot_hold_are_refused_naming_their_line(self):
        for value, why in [("-5", "are negative"), ("1e300", "are more than the 596523 hours a day can hold")]:
            with self.subTest(value=value):
                bad = self.write("bad.ini", data_file(day("2026-12-01"), day("2026-12-03"),
                                                      {day("2026-12-01"): 1, day("2026-12-02"): value}))
                _, err = self.run_report("--date-format", "yyyy-MM-dd", "--json", bad, status=1)
                self.assertEqual(err, 'horolan-report: %s:7: the hours "%s" of 2026-12-02 %s\n' % (bad, value, why))

    def test_the_hours_show_three_decimals_and_a_range_beside_the_days_says_so(self):
        laptop, _ = self.two_machines()
        out, _ = self.run_report("--date-format", "yyyy-MM-dd", "--hours", laptop)
        self.assertIn("Medium value    1.794\n", out)  # 10.766 / 6
        out, err = self.run_report("--date-format", "yyyy-MM-dd", "--month", "2020-01", "--csv", laptop)
        self.assertEqual(out, "date,hours,duration\n")
        self.assertEqual(err, "horolan-report: no day of 2020-01-01 to 2020-01-31 lies in the files' days,"
                              " 2026-11-29 to 2026-12-04\n")

    def test_a_range_that_holds_no_day_gets_one_coherent_summary(self):
        later = self.write("later.ini", data_file(day("2027-01-04"), day("2027-01-06"),
                                                  {day("2027-01-04"): 2.5, day("2027-01-06"): 1}))
        held = " lies in the files' days, 2027-01-04 to 2027-01-06"
        for args, first, last, note in [
                (("--year", "2026"), "2026-01-01", "2026-12-31", "No day of 2026-01-01 to 2026-12-31" + held),
                (("--from", "2028-01-01"), "2028-01-01", "-", "No day from 2028-01-01 on" + held),
                (("--to", "2026-05-01", "--days"), "-", "2026-05-01", "No day up to 2026-05-01" + held)]:
            with self.subTest(args=args):
                out, err = self.run_report("--date-format", "yyyy-MM-dd", *args, later)
                self.assertEqual(err, "")
                self.assertEqual(out, "File name       later.ini\nNo. of days     0\nNo. of months   0\n"
                                      "Counting from   %s\nCounting up to  %s\nTotal h         00:00:00\n"
                                      "Minim value     -\nMedium value    00:00:00\nMaxim value     -\n\n%s\n"
                                      % (first, last, note))
        # The chart's title names the range asked for; the chart has no place for the note but standard error.
        out, err = self.run_report("--date-format", "yyyy-MM-dd", "--chart", "--from", "2028-01-01", later)
        self.assertEqual(out, "later.ini: from 2028-01-01 on, total 00:00:00\n")
        self.assertEqual(err, "horolan-report: no day from 2028-01-01 on" + held + "\n")

    def test_a_chart_of_more_days_than_bars_shows_months_and_a_huge_file_is_refused(self):
        # 110 bytes over the whole calendar.
        wide = self.write("wide.ini", "[init]\nstartdata=0001-01-01\nstopdata=9999-12-31\n[data]\n"
                                      "0001-01-01=1\n5000-06-15=2\n9999-12-31=3\n")
        image = os.path.join(self.dir, "wide.svg")
        _, err = self.run_report("--date-format", "yyyy-MM-dd", "--by", "day", "--svg", image, wide)
        self.assertEqual(err, "horolan-report: --by day: 3652059 days are more bars than a chart shows"
                              " (5000 at most); it shows months\n")
        self.assertEqual(len(ET.parse(image).getroot().findall(".//%srect[@class='bar']" % SVG)), 9999 * 12)

        # Sparse: larger than a data file may be, and refused before a byte is read.
        huge = os.path.join(self.dir, "huge.ini")
        with open(huge, "wb") as f:
            f.truncate(5 << 30)
        _, err = self.run_report(huge, status=1)
        self.assertEqual(err, "horolan-report: %s: larger than the 4294967280 bytes a data file may hold\n" % huge)

    def test_a_relative_home_is_ignored(self):
        install = os.path.join(self.dir, "usr")
        os.makedirs(os.path.join(install, "bin"))
        os.makedirs(os.path.join(install, "share", "horolan"))
        binary = shutil.copy(REPORT, os.path.join(install, "bin"))
        user = pwd.getpwuid(os.geteuid())
        env = dict(os.environ, LC_ALL="C.UTF-8", HOME="relative/home")
        env.pop("XDG_DATA_HOME", None)
        done = subprocess.run([binary], capture_output=True, env=env, cwd=self.dir, timeout=30)
        self.assertNotIn("relative/home", done.stdout.decode() + done.stderr.decode())
        expected = "%s/.local/share/horolan/%s.ini" % (user.pw_dir, user.pw_name)
        if not os.path.exists(expected):
            self.assertEqual(done.stderr.decode(), "horolan-report: %s: No such file or directory\n" % expected)


if __name__ == "__main__":
    unittest.main()
