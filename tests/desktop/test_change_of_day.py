"""The real program's local clock at a change of day, under libfaketime and a time zone."""

import datetime
import signal
import time
import unittest

from desktop import AppTestCase, faketime_env, wait_until

LOCALE = "de_DE.UTF-8"


class SkippedMidnightTest(AppTestCase):
    """Summer time starts at midnight in Beirut in the night to 29 March 2026: 23:59:59 is followed
    by 01:00. At ten times the speed the minute's tick comes every 6 s."""

    SPEED = 10
    BEFORE_MIDNIGHT = 180  # the program's seconds from its start to the day's end

    def test_the_minutes_before_a_skipped_midnight_stay_on_their_day(self):
        day, next_day = datetime.date(2026, 3, 28), datetime.date(2026, 3, 29)
        clock = faketime_env("@2026-03-28 23:57:00 x%d" % self.SPEED)
        started = time.monotonic()  # the program's clock starts at 23:57 after this
        self.app.start("hide", locale=LOCALE, extra_env={"TZ": "Asia/Beirut", **clock})
        wait_until(lambda: self.app.stored_hours(day) is not None, what="the start's tick")
        first_seen = time.monotonic()  # the start's tick came before: at most this late
        wait_until(lambda: self.app.stored_hours(next_day) is not None, what="the change of day's tick")
        entry = self.app.stored_hours(next_day)
        wait_until(lambda: self.app.stored_hours(next_day) != entry, what="the next tick")
        self.app.signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(15), 0)
        ended = time.monotonic()

        # Each stored tally is cut to three decimals: 3.6 s at most.
        booked_before = self.app.stored_hours(day) * 3600
        booked_after = self.app.stored_hours(next_day) * 3600
        # The old day keeps the time from the start's tick to its end, also
        # the part before midnight of the interval over it.
        self.assertGreater(booked_before, self.BEFORE_MIDNIGHT - (first_seen - started) * self.SPEED - 3.6)
        self.assertLess(booked_before, self.BEFORE_MIDNIGHT + 3.6)
        # The new day began at 01:00 and ran until the final tick.
        self.assertLess(booked_after, (ended - started) * self.SPEED - self.BEFORE_MIDNIGHT + 3.6)


if __name__ == "__main__":
    unittest.main()
