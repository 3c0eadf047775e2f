#!/usr/bin/env python3
"""Soak: the real program for some real minutes under libfaketime at a high
speed, hidden in the tray of a private desktop session (Xvfb + openbox +
trayer), while xdotool opens, refreshes and closes the statistics window,
opens and closes the options window and switches the skin, over and over.

    scripts/soak.py [--minutes 10] [--speed 600] [--build build] [--out DIR]
                    [--start "2026-01-30 20:00"] [--years 1] [--massif] [--idle]
                    [--heaptrack] [--rounds N]

At x600 a fake minute (one tick) passes every tenth of a second: ten real
minutes are four fake days, an hour is 25, month ends included (the fake
clock starts on 30 January, 20:00, unless --start says otherwise). Checked, between the first quiet moment
after the first fake midnight and the last one before the end:

- RSS and PSS differ by less than 1 MiB (PSS: the program's anonymous and
  shared-memory share; the libraries' share moves with whatever else maps
  them, and is shown beside it with USS); the program's open file
  descriptors, threads and X windows are as many;
- the data file grew by the lines of the new days and nothing else;

and at the end, from the data file: each whole fake day holds 24 hours, the
first and the last day the time the program ran on them (every tick booked
what passed), the seeded days are unchanged, no day is missing or doubled.

--massif runs the program under valgrind's massif; the memory checks are
then on the heap massif saw, at the first quiet moment after the first fake
day and at the end, and ms_print's report is kept in the output folder.
--heaptrack runs it under heaptrack on the real clock (its preload crashes
beside libfaketime's), --rounds N stops after N rounds: two runs of
different lengths, compared with heaptrack_print --diff, show who holds
what the rounds add. Its report lies in the output folder; nothing else is
checked then.
Exit status 0 when every check holds. Samples go to <out>/<run>/samples.csv.
"""

import argparse
import csv
import datetime
import getpass
import os
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))

from desktop import WAIT, App, Session, wait_until  # noqa: E402

FAKE_START = datetime.datetime(2026, 1, 30, 20, 0, 0)  # --start changes it
MIB = 1024 * 1024


def date_key(day):
    return day.strftime("%m/%d/%y")  # the C locale's short date


def data_section(text):
    """[data] as (key, value) pairs in file order, and the count of every other line."""
    pairs, other, section = [], 0, None
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("["):
            section = stripped[1:stripped.find("]")].strip().lower()
            other += 1
        elif section == "data" and "=" in stripped:
            key, _, value = stripped.partition("=")
            pairs.append((key.strip(), value.strip()))
        else:
            other += 1
    return pairs, other


def massif_snapshots(path, units_per_second):
    """(seconds, heap bytes) of every snapshot in a massif file."""
    snapshots, current = [], {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            if key in ("time", "mem_heap_B", "mem_heap_extra_B"):
                current[key] = float(value)
            if len(current) == 3:
                snapshots.append((current["time"] / units_per_second,
                                  current["mem_heap_B"] + current["mem_heap_extra_B"]))
                current = {}
    return snapshots


class Soak:
    def __init__(self, args):
        self.args = args
        self.session = Session()
        binary = os.environ.get("HOROLAN_BINARY") or os.path.join(args.build, "app", "horolan")
        self.app = App(self.session, binary=os.path.abspath(binary))
        self.pid = None
        self.start = (datetime.datetime.now().replace(microsecond=0) if args.heaptrack
                      else datetime.datetime.fromisoformat(args.start))
        # Under valgrind every step takes several times as long.
        self.patience = 5 if args.massif else 2 if args.heaptrack else 1
        self.cycles = 0
        self.failures = []
        self.samples = []

    # ---- the fake clock -------------------------------------------------
    def fake_now(self):
        return self.start + datetime.timedelta(seconds=(time.monotonic() - self.launched) * self.args.speed)

    # ---- the program's state as the system sees it -------------------------
    def sample(self, label):
        pid = self.pid
        with open(f"/proc/{pid}/smaps_rollup") as f:
            kib = {line.split(":")[0]: int(line.split()[1]) for line in f if line.endswith("kB\n")}
        text = self.app.read_data() or ""
        pairs, other = data_section(text)
        row = {
            "label": label, "real_s": round(time.monotonic() - self.launched, 1),
            "fake": self.fake_now().strftime("%Y-%m-%d %H:%M"), "cycles": self.cycles,
            "rss_kib": kib["Rss"], "pss_kib": kib["Pss"],
            "pss_own_kib": kib.get("Pss_Anon", 0) + kib.get("Pss_Shmem", 0),
            "uss_kib": kib["Private_Clean"] + kib["Private_Dirty"],
            "fds": self.lasting_fds(), "threads": len(os.listdir(f"/proc/{pid}/task")),
            "x_windows": self.x_windows(), "lines": len(text.splitlines()), "data_lines": len(pairs),
            "other_lines": other,
        }
        self.samples.append(row)
        print("  ".join(f"{k}={v}" for k, v in row.items()), flush=True)
        return row

    def lasting_fds(self):
        """Open descriptors, leaving out those of a moment (a tick's write of the data file)."""
        counts = []
        for _ in range(5):
            counts.append(len(os.listdir(f"/proc/{self.pid}/fd")))
            time.sleep(0.05)
        return min(counts)

    def x_windows(self):
        """Windows the program's X client made, mapped or not (one resource-id base per client)."""
        mine = self.session.find_windows(pid=self.pid)
        if not mine:
            return 0
        base = mine[0] >> 21
        tree = self.session.run("xwininfo", "-root", "-tree", check=False).stdout
        ids = {int(word, 16) for word in tree.split() if word.startswith("0x")}
        return sum(1 for window in ids if window >> 21 == base)

    # ---- driving it as a user would --------------------------------------
    def shown(self):
        return set(self.session.run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid),
                                    "--class", ".", check=False).stdout.split())

    def window(self, title, visible=True):
        found = self.app.session.find_windows(name=f"^{title}$", pid=self.pid, visible=visible)
        return found[0] if found else None

    def escape_menus(self):
        for _ in range(4):
            self.session.run("xdotool", "key", "Escape", check=False)

    def menu(self, *keys):
        """Right-clicks the tray icon and types the keys into its menu; "Right"
        opens a submenu, which is waited for."""
        icon = wait_until(lambda: self.window("Horolan tray icon"), WAIT * self.patience, what="tray icon")

        def opened():
            before = self.shown()
            _, _, w, h = self.session.geometry(icon)
            self.session.click(icon, w // 2, h // 2, button=3)
            try:
                return wait_until(lambda: len(self.shown() - before) > 0, timeout=3 * self.patience, what="menu")
            except AssertionError:
                self.escape_menus()
                return False

        wait_until(opened, WAIT * self.patience, what="the tray icon's menu")
        for key in keys:
            before = self.shown()
            self.session.run("xdotool", "key", key)
            if key == "Right":
                wait_until(lambda: len(self.shown() - before) > 0, timeout=10 * self.patience, what="submenu")

    def toggle(self, keys, title, want_shown):
        def done():
            return (self.window(title) is not None) == want_shown

        def tried():
            try:
                # Keys typed before a starved menu took the keyboard are lost: open it again.
                self.menu(*keys)
                return wait_until(done, timeout=10 * self.patience, what=f"{title} {'shown' if want_shown else 'closed'}")
            except AssertionError:
                self.escape_menus()
                return done()

        wait_until(tried, WAIT * self.patience, what=f"{title} {'shown' if want_shown else 'closed'}")
        return self.window(title)

    STATISTICS = ("Down", "Down", "Down", "Right", "Down", "Down", "Return")
    OPTIONS = ("Down", "Down", "Down", "Right", "Down", "Return")
    REFRESH = ("Down", "Down", "Right", "Return")

    def framed(self, window):
        out = self.session.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False).stdout
        return "=" in out and any(int(v) > 0 for v in out.split("=")[1].replace(",", " ").split())

    def switch_skin(self, options):
        """Clicks "Use modern skin". The classic skin gives the window a frame
        and drops the 30-pixel title strip (the controls move up). The skin
        is read from the frame before every click: a click the program took
        late is not clicked again."""
        classic = self.framed(options)

        def switched():
            if self.framed(options) != classic:
                return True
            self.session.click(options, 20, 225 if classic else 255)
            try:
                return wait_until(lambda: self.framed(options) != classic, timeout=10 * self.patience, what="skin")
            except AssertionError:
                return False

        wait_until(switched, WAIT * self.patience, what="the skin switch")

    def cycle(self):
        self.toggle(self.STATISTICS, "Statistics", True)
        self.menu(*self.REFRESH)
        self.toggle(self.STATISTICS, "Statistics", False)
        options = self.toggle(self.OPTIONS, "Options", True)
        self.switch_skin(options)
        # Found again: the skin switch may give the window a frame of its own.
        self.toggle(self.OPTIONS, "Options", False)
        self.cycles += 1

    def quiet(self):
        """No window of the program shown but the tray icon, its fades over."""
        wait_until(lambda: self.shown() <= set(map(str, self.session.find_windows(name="^Horolan tray icon$",
                                                                                  pid=self.pid))),
                   WAIT * self.patience, what="only the tray icon shown")
        time.sleep(1)

    # ---- the run ----------------------------------------------------------
    def seed(self):
        lines = ["[init]", "modernskin=1", "[data]"]
        first = self.start.date() - datetime.timedelta(days=365 * self.args.years)
        day, seeded = first, {}
        while day < self.start.date():
            value = f"{(day.toordinal() * 7919 % 12000) / 1000:g}"
            lines.append(f"{date_key(day)}={value}")
            seeded[date_key(day)] = value
            day += datetime.timedelta(days=1)
        with open(self.app.data_file, "w") as f:
            f.write("\n".join(lines) + "\n")
        return seeded

    def run(self):
        seeded = self.seed()
        wrapper = ()
        if self.args.heaptrack:
            wrapper = ("heaptrack", "-o", os.path.join(self.args.out, "heaptrack"))
        elif self.args.massif:
            wrapper = ("valgrind", "--tool=massif", "--time-unit=ms", "--detailed-freq=5", "--max-snapshots=200",
                       f"--massif-out-file={self.massif_file()}")
        # heaptrack's preload crashes beside libfaketime's: it runs on the real clock.
        faketime = None if self.args.heaptrack else f"@{self.start:%Y-%m-%d %H:%M:%S} x{self.args.speed}"
        self.launched = time.monotonic()
        self.app.start("hide", faketime=faketime, wrapper=wrapper)
        self.pid = self.app.program_pid()
        # Under valgrind, and beside other runs, a start takes its time.
        wait_until(lambda: self.window("Horolan tray icon"), timeout=300, what="tray icon")
        deadline = self.launched + self.args.minutes * 60
        first_midnight = datetime.datetime.combine(self.start.date() + datetime.timedelta(days=1),
                                                   datetime.time())
        first = last = None
        while time.monotonic() < deadline and (self.args.rounds is None or self.cycles < self.args.rounds):
            if self.args.idle:
                time.sleep(10)
            else:
                self.cycle()
                self.quiet()
            row = self.sample("idle" if self.args.idle else "after a cycle")
            if first is None and self.fake_now() > first_midnight + datetime.timedelta(hours=1):
                first = row
            last = row
        ended = self.fake_now()
        self.stopped = time.monotonic() - self.launched
        os.kill(self.pid, signal.SIGTERM)
        self.app.wait_exit(120)
        if self.args.heaptrack:
            self.report_heaptrack()
            self.write_samples()
            return not self.failures
        self.check_file(seeded, ended, first)
        if self.args.massif:
            self.check_heap(first, last)
        else:
            self.check_growth(first, last)
        self.write_samples()
        return not self.failures

    def check(self, holds, text):
        print(("ok    " if holds else "FAIL  ") + text, flush=True)
        if not holds:
            self.failures.append(text)

    def check_growth(self, first, last):
        if first is None or last is None or first is last:
            self.check(False, "the run reached no quiet moment after the first fake day; run longer")
            return
        grew = (last["rss_kib"] - first["rss_kib"]) / 1024
        self.check(abs(grew) < 1, f"RSS {first['rss_kib'] / 1024:.2f} -> {last['rss_kib'] / 1024:.2f} MiB "
                                  f"({grew:+.2f} MiB over {last['cycles'] - first['cycles']} cycles)")
        # The libraries' share of PSS changes whenever other processes map or
        # drop the same files; what the program itself holds is its
        # anonymous and shared-memory share.
        grew = (last["pss_own_kib"] - first["pss_own_kib"]) / 1024
        self.check(abs(grew) < 1, f"PSS of its own pages (anonymous, shared memory) "
                                  f"{first['pss_own_kib'] / 1024:.2f} -> {last['pss_own_kib'] / 1024:.2f} MiB "
                                  f"({grew:+.2f} MiB); all PSS {first['pss_kib'] / 1024:.2f} -> "
                                  f"{last['pss_kib'] / 1024:.2f} MiB")
        # USS moves with the libraries too: a page another process drops becomes ours alone.
        print(f"      USS {first['uss_kib'] / 1024:.2f} -> {last['uss_kib'] / 1024:.2f} MiB", flush=True)
        for key in ("fds", "threads", "x_windows"):
            self.check(first[key] == last[key], f"{key}: {first[key]} -> {last[key]}")
        self.check(last["other_lines"] == first["other_lines"],
                   f"lines besides the days: {first['other_lines']} -> {last['other_lines']}")

    def report_heaptrack(self):
        """heaptrack_print's report beside its data (the peak's stacks, what was left at
        the end), and the heap when the program was told to end, after its last round."""
        found = [name for name in os.listdir(self.args.out) if name.startswith("heaptrack.")]
        if not found:
            self.check(False, "heaptrack wrote no data")
            return
        data = os.path.join(self.args.out, found[0])
        history = os.path.join(self.args.out, "heaptrack.massif")
        report = subprocess.run(["heaptrack_print", "-f", data, "-p", "1", "-n", "25", "-l", "1", "-M", history],
                                capture_output=True, text=True).stdout
        with open(os.path.join(self.args.out, "heaptrack.txt"), "w") as f:
            f.write(report)
        tail = [line for line in report.splitlines() if line.startswith(("peak heap memory", "total memory leaked",
                                                                          "total runtime", "calls to allocation"))]
        # Its clock starts with the program's, in seconds; a second before the end the program stood quiet.
        before = [size for seconds, size in massif_snapshots(history, 1) if seconds <= self.stopped - 1]
        if before:
            tail.append(f"heap when told to end: {before[-1] / MIB:.2f} MiB")
        print("\n".join(tail) + f"\nheaptrack after {self.cycles} rounds: {data}", flush=True)

    def massif_file(self):
        return os.path.join(self.args.out, "massif.out")

    def check_heap(self, first, last):
        """The heap massif recorded near the two samples (its clock is the program's real one)."""
        snapshots = massif_snapshots(self.massif_file(), 1000)
        if first is None or not snapshots:
            self.check(False, "massif recorded nothing after the first fake day; run longer")
            return

        def near(seconds):
            return min(snapshots, key=lambda s: abs(s[0] - seconds))

        a, b = near(first["real_s"]), near(last["real_s"])
        peak = max(size for _, size in snapshots)
        grew = (b[1] - a[1]) / MIB
        self.check(abs(grew) < 1, f"heap (massif) at {a[0]:.0f} s {a[1] / MIB:.2f} MiB -> at {b[0]:.0f} s "
                                  f"{b[1] / MIB:.2f} MiB ({grew:+.2f} MiB); peak {peak / MIB:.2f} MiB, "
                                  f"{len(snapshots)} snapshots")
        report = subprocess.run(["ms_print", self.massif_file()], capture_output=True, text=True).stdout
        with open(os.path.join(self.args.out, "ms_print.txt"), "w") as f:
            f.write(report)

    def check_file(self, seeded, ended, first):
        pairs, _ = data_section(self.app.read_data() or "")
        keys = [key for key, _ in pairs]
        self.check(len(keys) == len(set(keys)), f"{len(keys)} days in the file, none doubled")
        values = dict(pairs)
        changed = [key for key, value in seeded.items() if values.get(key) != value]
        self.check(not changed, f"{len(seeded)} seeded days unchanged" + (f"; changed: {changed[:3]}" if changed else ""))
        day = self.start.date()
        days = []
        while day <= ended.date():
            days.append(day)
            day += datetime.timedelta(days=1)
        missing = [date_key(d) for d in days if date_key(d) not in values]
        self.check(not missing, f"{len(days)} fake days written" + (f"; missing: {missing}" if missing else ""))
        if missing:
            return
        # A fake minute passes in 60 / speed real seconds: the start-up and the
        # end are known to a few real tenths of a second.
        slack = max(0.05, 0.5 * self.args.speed / 3600) * self.patience
        wrong = []
        for d in days:
            start = max(self.start, datetime.datetime.combine(d, datetime.time()))
            end = min(ended, datetime.datetime.combine(d + datetime.timedelta(days=1), datetime.time()))
            expected = (end - start).total_seconds() / 3600
            stored = float(values[date_key(d)])
            whole = start.time() == datetime.time() and end.date() != d
            if abs(stored - expected) > (0.002 if whole else slack):
                wrong.append(f"{date_key(d)}: {stored} h, ran {expected:.3f} h")
        self.check(not wrong, "every fake day holds the time its ticks booked (24 h for whole days)"
                   + (f"; {wrong}" if wrong else ""))
        print(f"fake days: {len(days)} ({days[0]} to {days[-1]}), cycles: {self.cycles}, "
              f"ticks: about {int((ended - self.start).total_seconds() // 60)}", flush=True)

    def write_samples(self):
        if not self.samples:
            return
        with open(os.path.join(self.args.out, "samples.csv"), "w", newline="") as f:
            writer = csv.DictWriter(f, fieldnames=list(self.samples[0]))
            writer.writeheader()
            writer.writerows(self.samples)

    def close(self):
        self.app.stop()
        self.session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--speed", type=int, default=600)
    parser.add_argument("--start", default=f"{FAKE_START:%Y-%m-%d %H:%M}", help="where the fake clock starts")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=None)
    parser.add_argument("--years", type=int, default=1, help="years of days seeded before the fake start")
    parser.add_argument("--massif", action="store_true")
    parser.add_argument("--heaptrack", action="store_true", help="under heaptrack, on the real clock")
    parser.add_argument("--rounds", type=int, default=None, help="stop after this many rounds")
    parser.add_argument("--idle", action="store_true", help="no windows driven: the ticks alone, sampled every 10 s")
    args = parser.parse_args()
    if args.heaptrack:
        args.speed = 1
    # A folder of each run's own: runs side by side do not mix their samples.
    args.out = os.path.join(os.path.abspath(args.out or os.path.join(args.build, "soak")),
                            f"{datetime.datetime.now():%Y%m%d-%H%M%S}-{os.getpid()}")
    os.makedirs(args.out, exist_ok=True)
    print(f"soak: {args.minutes:g} real minutes at x{args.speed} (user {getpass.getuser()}), output in {args.out}",
          flush=True)
    soak = Soak(args)
    try:
        ok = soak.run()
    except Exception:
        soak.session.screenshot(os.path.join(args.out, "failed.png"))  # what the desktop showed
        print("the program's output:\n" + open(os.path.join(soak.app.folder, "output.log"), errors="replace").read()[-3000:])
        if soak.pid and shutil.which("gdb"):  # where it was
            print(subprocess.run(["gdb", "-batch", "-p", str(soak.pid), "-ex", "thread apply all bt 25"],
                                 capture_output=True, text=True, timeout=120).stdout[-6000:])
        raise
    finally:
        soak.close()
    print("soak " + ("passed" if ok else "FAILED: " + "; ".join(soak.failures)))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
