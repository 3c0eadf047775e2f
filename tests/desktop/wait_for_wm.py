#!/usr/bin/env python3
"""Returns once the window manager of $DISPLAY manages windows, as a test's
session waits for it; for the benchmarks' sessions started from the shell."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Session  # noqa: E402


class RunningSession(Session):
    """The session the caller started: only its display and environment."""

    def __init__(self):  # pylint: disable=super-init-not-called
        self.display = os.environ["DISPLAY"]
        self.env = dict(os.environ)


if __name__ == "__main__":
    RunningSession().wait_for_window_manager()
