"""The command line's own answers: --help and --version print and end before
anything starts, even with a display there to start on, and so does an option
nobody knows, as a usage error."""

import os
import re
import subprocess
import tempfile
import unittest

from desktop import App, Session, wait_until

SOURCE = os.environ.get("HOROLAN_SOURCE", "")


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(Horolan VERSION (\S+)", f.read()).group(1)


def every_file(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, dirs, files in os.walk(folder) for name in files + dirs)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def run_in_empty_folders(self, app, args):
        """Runs the program to its end with a home and runtime folder of its own; its result, and
        asserts that it left no data file or lock beside it, no autostart entry and nothing in the
        runtime folder."""
        with tempfile.TemporaryDirectory(dir=self.session.root) as empty:
            home, runtime = os.path.join(empty, "home"), os.path.join(empty, "run")
            os.mkdir(home, 0o700)
            os.mkdir(runtime, 0o700)
            env = dict(self.session.env, HOME=home, XDG_RUNTIME_DIR=runtime)
            result = subprocess.run([app.binary, *args], env=env, capture_output=True, text=True, timeout=20)
            self.assertEqual(every_file(app.folder), ["horolan"])
            self.assertEqual(every_file(home), [])
            self.assertEqual(every_file(runtime), [])
            return result

    def test_help_and_version_print_and_leave_no_file_window_or_lock_behind(self):
        app = App(self.session)
        version = f"horolan {project_version()}\n"
        cases = [(["--help"], "Usage: horolan"), (["-h"], "Usage: horolan"),
                 (["--version"], version), (["-V"], version),
                 (["hide", "--help"], "Usage: horolan"), (["--version", "-h"], "Usage: horolan")]
        for args, expected in cases:
            with self.subTest(args=args):
                result = self.run_in_empty_folders(app, args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(expected), result.stdout)
                self.assertEqual(result.stderr, "")
        self.assertEqual(self.session.find_windows(name="^Horolan"), [])

    def test_an_unknown_option_is_a_usage_error_that_starts_nothing(self):
        app = App(self.session)
        # A typo would otherwise start a hidden copy that counts; --help asked for anywhere still helps.
        cases = [(["--hlep"], "--hlep"), (["--version=1"], "--version=1"), (["-x"], "-x"),
                 (["hide", "-x"], "-x"), (["--version", "--hide"], "--hide"), (["-"], "-"),
                 (["-platform", "xcb", "-q", "-r"], "-q")]
        for args, unknown in cases:
            with self.subTest(args=args):
                result = self.run_in_empty_folders(app, args)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, f"horolan: unknown option {unknown}; try horolan --help\n")
        self.assertEqual(self.session.find_windows(name="^Horolan"), [])

    def test_qts_own_options_and_words_after_a_double_dash_still_start_it(self):
        # A session manager restarts the program with "-session"; "--" ends the options.
        for args in [("-session", "1234abcd", "hide"), ("--", "-x")]:
            with self.subTest(args=args):
                app = App(self.session).start(*args)
                try:
                    wait_until(lambda: "[data]" in (app.read_data() or ""), what="the first tick")
                    self.assertTrue(app.running())
                    self.assertFalse(app.windows(name="^Horolan$", visible=True), "started hidden")
                finally:
                    app.stop()


if __name__ == "__main__":
    unittest.main()
