"""The daily limit's reminders on real notification servers and on a stand-in
that reports every call, on the session's own bus, the program under a fast
clock from noon: the warning updated in place, the limit critical and
resident, the two answers, the lock, and nothing at all with the option off."""

import datetime
import json
import os
import select
import subprocess
import unittest

import time

from desktop import App, AppTestCase, Session, StandIn, clock_from_noon, faketime_env, holds, wait_until

LOCALE = "de_DE.UTF-8"
SPEED = 30  # a tick of one minute every two seconds


class LimitsTest(AppTestCase):
    def setUp(self):
        super().setUp()
        self.bus = self.session.start_bus()
        self.clock, self.day = clock_from_noon(SPEED)

    def write_data(self, minutes_today, **init):
        hours = f"{minutes_today / 60:.6f}".replace(".", ",")
        with open(self.app.data_file, "w") as f:
            f.write("[init]\n" + "".join(f"{k}={v}\n" for k, v in init.items()))
            f.write(f"[data]\n{self.day:%d.%m.%Y}={hours}\n")

    def start(self, extra_env=None, shown=False):
        env = {"DBUS_SESSION_BUS_ADDRESS": self.bus, **(extra_env or {})}
        self.app.start(*([] if shown else ["hide"]), locale=LOCALE, faketime=self.clock, extra_env=env)

    def server(self, *capabilities):
        return StandIn(self.session, "fake_notifications.py", {"DBUS_SESSION_BUS_ADDRESS": self.bus},
                       ["/usr/bin/python3", "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "fake_notifications.py"), *capabilities])

    @staticmethod
    def next_call(server, method):
        """The stand-in's next report of that method, with its arguments."""
        while True:
            name, _, arguments = server.heard().partition(" ")
            if name == method:
                return json.loads(arguments)

    @staticmethod
    def silent(server):
        return not select.select([server.process.stdout], [], [], 0)[0]

    @staticmethod
    def no_lock(logind):
        """Nothing since the last look but other reports (a new run's inhibitor)."""
        while select.select([logind.process.stdout], [], [], 0)[0]:
            if logind.heard().startswith("lock-session"):
                return False
        return True

    def test_warned_once_updated_in_place_then_reached_and_snoozed(self):
        server = self.server("body", "actions")
        self.write_data(57.5, daily_limit_minutes=60, limit_warn_minutes=2)
        self.start()
        app, replaces, icon, summary, body, actions, hints, timeout = self.next_call(server, "Notify")
        self.assertEqual((app, replaces, summary, actions), ("Horolan", 0, "2 minutes left today", []))
        self.assertEqual(hints["urgency"], 1)
        self.assertEqual(hints["category"], "x-horolan.limit")
        self.assertEqual(hints["desktop-entry"], "org.example.horolan")
        self.assertNotIn("resident", hints)
        # The same notification each minute, then the limit in its place.
        update = self.next_call(server, "Notify")
        self.assertEqual((update[1], update[3]), (1, "1 minute left today"))
        reached = self.next_call(server, "Notify")
        self.assertEqual(reached[1], 1)
        self.assertEqual(reached[3], "Daily limit reached")
        self.assertRegex(reached[4], r"^Daily limit reached: 1:00 today$")
        self.assertEqual(reached[5], ["snooze", "15 more minutes", "enough", "Enough for today"])
        self.assertEqual((reached[6]["urgency"], reached[6]["resident"], reached[7]), (2, True, 0))

        server.tell("invoke 1 snooze")
        self.assertEqual(self.next_call(server, "CloseNotification"), [1])
        # Back after 15 minutes of use: 30 s here, and not before.
        started = datetime.datetime.now()
        again = self.next_call(server, "Notify")
        self.assertEqual(again[3], "Daily limit reached")
        self.assertGreaterEqual((datetime.datetime.now() - started).total_seconds(), 15 * 60 / SPEED - 3)

    def test_enough_for_today_holds_across_a_restart(self):
        server = self.server("body", "actions")
        self.write_data(61, daily_limit_minutes=60)
        self.start()
        reached = self.next_call(server, "Notify")
        self.assertEqual(reached[3], "Daily limit reached")
        server.tell("invoke 1 enough")
        self.assertEqual(self.next_call(server, "CloseNotification"), [1])
        self.app.stop()
        self.start()
        wait_until(lambda: (self.app.stored_hours() or 0) > 61.5 / 60, what="a tick of the new run")
        holds(lambda: self.silent(server), duration=6, what="no reminder after \"Enough for today\"")

    def test_a_server_without_buttons_gets_the_tray_menus_way_in_the_text(self):
        server = self.server()  # "body" only
        self.write_data(61, daily_limit_minutes=60)
        self.start()
        reached = self.next_call(server, "Notify")
        self.assertEqual(reached[5], [])
        self.assertIn("\"Snooze limit 15 minutes\"", reached[4])

    def test_the_option_off_calls_no_notification_server(self):
        server = self.server("body", "actions")
        self.write_data(600)
        self.start()
        wait_until(lambda: (self.app.stored_hours() or 0) > 600.5 / 60, what="a tick")
        holds(lambda: self.silent(server), duration=4, what="no call")
        self.assertFalse(os.path.exists(os.path.join(self.session.runtime, "horolan-limits")))

    def test_a_limit_turned_on_below_todays_figure_is_reached_once(self):
        server = self.server("body", "actions")
        self.write_data(600, modernskin=1)
        self.start(shown=True)
        main = self.app.main_window()
        wait_until(lambda: self.session.is_mapped(main), what="mapped main window")
        self.session.click(main, 320, 55)  # "Options"
        window = wait_until(lambda: self.app.windows(name="^Options$", visible=True), what="options window")[0]
        self.assertTrue(self.silent(server))
        self.session.click(window, 15, 459)  # "Daily limit", 8:00 by default: today holds 10 hours
        reached = self.next_call(server, "Notify")
        self.assertEqual((reached[1], reached[3]), (0, "Daily limit reached"))
        self.assertRegex(reached[4], r"^Daily limit reached: 10:0\d today$")
        # Ticks go on past the limit: nothing more.
        ticked = self.app.stored_hours()
        wait_until(lambda: (self.app.stored_hours() or 0) > ticked, what="a tick past it")
        holds(lambda: self.silent(server), duration=3, what="one notice, not one a tick")

    def test_the_new_day_and_the_new_week_count_from_zero(self):
        # Sunday 22 March 2026 ends a week: after "Enough for today" nothing until midnight, then a
        # limit of two minutes is reached again after two minutes of Monday.
        for key, title, period in (("daily_limit_minutes", "Daily limit reached", "today"),
                                   ("weekly_limit_minutes", "Weekly limit reached", "this week")):
            with self.subTest(key=key):
                server = self.server("body", "actions")
                with open(self.app.data_file, "w") as f:
                    f.write(f"[init]\n{key}=2\nlimit_warn_minutes=0\n[data]\n16.03.2026=1\n22.03.2026=0,5\n")
                runtime_state = os.path.join(self.session.runtime, "horolan-limits")
                if os.path.exists(runtime_state):
                    os.remove(runtime_state)
                started = time.monotonic()  # the program's clock starts at 23:58:30 after this
                self.app.start("hide", locale=LOCALE, extra_env={"DBUS_SESSION_BUS_ADDRESS": self.bus,
                                                                 **faketime_env(f"@2026-03-22 23:58:30 x{SPEED}")})
                reached = self.next_call(server, "Notify")
                self.assertEqual(reached[3], title)
                server.tell("invoke 1 enough")
                self.assertEqual(self.next_call(server, "CloseNotification"), [1])
                again = self.next_call(server, "Notify")
                elapsed = (time.monotonic() - started) * SPEED
                self.assertEqual(again[3], title)
                self.assertRegex(again[4], rf"^{title}: 0:0[23] {period}$")
                self.assertGreaterEqual(elapsed, 90 + 120 - 30, "midnight and two minutes of Monday")
                self.assertIsNotNone(self.app.stored_hours(datetime.date(2026, 3, 23)))
                self.app.stop()
                server.close()

    def test_away_time_pushes_the_moment_on(self):
        shell = StandIn(self.session, "fake_gnome_shell.py", {"DBUS_SESSION_BUS_ADDRESS": self.bus})
        server = self.server("body", "actions")
        self.write_data(58, daily_limit_minutes=60, limit_warn_minutes=0, count_presence=1, away_minutes=1)
        self.start()
        self.assertEqual(shell.heard(), "watch 60000")
        shell.cue("idle")  # away from a minute ago: 57 minutes in use
        self.assertEqual(shell.heard(), "active-watch")
        # Four minutes away: the limit two minutes after the start does not come.
        holds(lambda: self.silent(server), duration=4 * 60 / SPEED, what="nothing while away")
        shell.cue("active")
        back = time.monotonic()
        reached = self.next_call(server, "Notify")
        self.assertEqual(reached[3], "Daily limit reached")
        # The two minutes left at the start, less what the cue itself took, are used after coming back.
        self.assertGreaterEqual((time.monotonic() - back) * SPEED, 60, "minutes of use after coming back")
        shell.close()

    def test_the_session_is_locked_once_at_the_limit(self):
        system = self.session.start_bus()
        logind = StandIn(self.session, "fake_logind.py", {"DBUS_SYSTEM_BUS_ADDRESS": system})
        server = self.server("body", "actions")
        self.write_data(59.5, daily_limit_minutes=60, limit_warn_minutes=0, limit_lock=1)
        self.start({"DBUS_SYSTEM_BUS_ADDRESS": system})
        self.assertEqual(self.next_call(server, "Notify")[3], "Daily limit reached")
        wait_until(lambda: logind.heard() == "lock-session _1", what="LockSession")
        wait_until(lambda: (self.app.stored_hours() or 0) > 61 / 60, what="ticks past the limit")
        holds(lambda: self.no_lock(logind), duration=3, what="one lock")
        # Not again at a restart past the limit.
        self.app.stop()
        self.start({"DBUS_SYSTEM_BUS_ADDRESS": system})
        self.assertEqual(self.next_call(server, "Notify")[3], "Daily limit reached")
        holds(lambda: self.no_lock(logind), duration=3, what="no lock")


def notice_windows(session, app, known=("Horolan tray icon",)):
    """The program's mapped windows other than those named in known: a balloon has no name."""
    found = []
    for window in session.find_windows(class_name="horolan", pid=app.pid, visible=True):
        if session.window_info(window).get("xwininfo", "").partition('"')[2].rstrip('"') not in known:
            found.append(window)
    return found


class NoServerTest(AppTestCase):
    """No notification server: a tray's balloon, or without a tray a window of the program's own."""

    def setUp(self):
        self.session = Session(tray=self.tray)
        self.app = App(self.session)
        self.bus = self.session.start_bus()
        self.day = datetime.date.today()

    tray = True
    server = LimitsTest.server
    next_call = staticmethod(LimitsTest.next_call)
    write_data = LimitsTest.write_data

    def test_the_balloon_then_a_server_that_comes_and_goes(self):
        # A balloon lasts ten seconds of the program's clock: one at the wall's speed here.
        self.write_data(59.5, daily_limit_minutes=60, limit_warn_minutes=2, splash=0)
        env = {"DBUS_SESSION_BUS_ADDRESS": self.bus}
        self.app.start("hide", locale=LOCALE, faketime=f"@{self.day:%Y-%m-%d} 12:00:00", extra_env=env)
        balloon = wait_until(lambda: notice_windows(self.session, self.app), what="the warning's balloon")[0]
        self.assertEqual(self.session.window_info(balloon).get("Override Redirect State"), "yes", "a balloon")
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        self.session.screenshot(os.path.join(folder, "limit-balloon.png"))
        # A server that comes later takes what is on screen.
        server = self.server("body", "actions")
        notice = self.next_call(server, "Notify")
        self.assertEqual((notice[1], notice[3]), (0, "1 minute left today"))
        # Gone again: the balloon once more, not a silence.
        wait_until(lambda: not notice_windows(self.session, self.app), what="the first balloon's end")
        server.close()
        wait_until(lambda: notice_windows(self.session, self.app), what="the balloon again")


class NoTrayTest(NoServerTest):
    tray = False
    test_the_balloon_then_a_server_that_comes_and_goes = None

    def test_a_window_of_its_own_that_never_takes_the_focus(self):
        self.write_data(61, daily_limit_minutes=60)
        env = {"DBUS_SESSION_BUS_ADDRESS": self.bus}
        self.app.start("hide", locale=LOCALE, faketime=f"@{self.day:%Y-%m-%d} 12:00:00 x{SPEED}", extra_env=env)
        window = wait_until(lambda: self.app.windows(name="^Horolan$", visible=True), what="the notice")[0]
        folder = os.environ.get("HOROLAN_SHOTS", self.app.folder)
        self.session.screenshot(os.path.join(folder, "limit-window.png"))
        holds(lambda: not self.session.active(window), duration=1, what="the focus elsewhere")
        x, y, width, height = self.session.geometry(window)
        self.session.click(window, width // 4, height - 12)  # "15 more minutes", the first of the two
        wait_until(lambda: not self.app.windows(name="^Horolan$", visible=True), what="the notice answered")
        holds(lambda: not self.app.windows(name="^Horolan$", visible=True), duration=5, what="snoozed")


class DunstTest(AppTestCase):
    """dunst 1.9 shows what the stand-in only records."""

    def setUp(self):
        super().setUp()
        self.bus = self.session.start_bus()
        self.clock, self.day = clock_from_noon(SPEED)
        # Each notification dunst shows (a replacement too) is written down with its urgency.
        self.shown = os.path.join(self.session.root, "shown.txt")
        script = os.path.join(self.session.root, "shown.sh")
        with open(script, "w") as f:
            f.write(f'#!/bin/sh\necho "$DUNST_ID $DUNST_URGENCY $DUNST_SUMMARY" >> {self.shown}\n')
        os.chmod(script, 0o755)
        config = os.path.join(self.session.root, "dunstrc")
        with open(config, "w") as f:
            f.write("[global]\nhistory_length = 20\nsticky_history = yes\n"
                    f"[limits]\ncategory = x-horolan.limit\nscript = {script}\n")
        self.env = dict(self.session.env, DBUS_SESSION_BUS_ADDRESS=self.bus)
        self.dunst = subprocess.Popen(["dunst", "-config", config], env=self.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.session.processes.append(self.dunst)
        wait_until(lambda: self.dunstctl("count", "displayed", check=False) is not None, what="dunst")

    def dunstctl(self, *args, check=True):
        done = subprocess.run(["dunstctl", *args], env=self.env, capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            if check:
                raise AssertionError(f"dunstctl {args}: {done.stderr}")
            return None
        return done.stdout.strip()

    def shown_lines(self):
        try:
            with open(self.shown) as f:
                return f.read().splitlines()
        except OSError:
            return []

    def test_one_notification_warned_then_critical(self):
        with open(self.app.data_file, "w") as f:
            f.write("[init]\ndaily_limit_minutes=60\nlimit_warn_minutes=2\n")
            f.write(f"[data]\n{self.day:%d.%m.%Y}=0,958\n")
        self.app.start("hide", locale=LOCALE, faketime=self.clock, extra_env={"DBUS_SESSION_BUS_ADDRESS": self.bus})
        wait_until(lambda: self.dunstctl("count", "displayed") == "1", what="the warning shown")
        wait_until(lambda: any("reached" in line for line in self.shown_lines()), what="the limit shown")
        # The warning and its update, then the limit, all in one notification.
        self.assertEqual(self.dunstctl("count", "displayed"), "1")
        lines = self.shown_lines()
        self.assertEqual(len({line.split()[0] for line in lines}), 1, lines)
        self.assertEqual([line.split(" ", 1)[1] for line in lines],
                         ["NORMAL 2 minutes left today", "NORMAL 1 minute left today", "CRITICAL Daily limit reached"])
        # Resident: it stays on screen until it is answered or closed.
        self.dunstctl("close")
        history = json.loads(self.dunstctl("history"))["data"][0]
        self.assertEqual([h["summary"]["data"] for h in history], ["Daily limit reached"])
        self.assertEqual(history[0]["appname"]["data"], "Horolan")
        self.assertEqual(history[0]["timeout"]["data"], 0)


if __name__ == "__main__":
    unittest.main()
