"""The command line's own answers: --help and --version print and end before
anything starts, even with a display there to start on."""

import os
import re
import subprocess
import tempfile
import unittest

from desktop import App, Session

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

    def test_help_and_version_print_and_leave_no_file_window_or_lock_behind(self):
        app = App(self.session)
        version = f"horolan {project_version()}\n"
        cases = [(["--help"], "Usage: horolan"), (["-h"], "Usage: horolan"),
                 (["--version"], version), (["-V"], version),
                 (["hide", "--help"], "Usage: horolan"), (["--version", "-h"], "Usage: horolan")]
        for args, expected in cases:
            with self.subTest(args=args), tempfile.TemporaryDirectory(dir=self.session.root) as empty:
                home, runtime = os.path.join(empty, "home"), os.path.join(empty, "run")
                os.mkdir(home, 0o700)
                os.mkdir(runtime, 0o700)
                env = dict(self.session.env, HOME=home, XDG_RUNTIME_DIR=runtime)
                result = subprocess.run([app.binary, *args], env=env, capture_output=True, text=True, timeout=20)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(expected), result.stdout)
                self.assertEqual(result.stderr, "")
                # No data file or lock beside the program, no autostart entry, nothing in the runtime folder.
                self.assertEqual(every_file(app.folder), ["horolan"])
                self.assertEqual(every_file(home), [])
                self.assertEqual(every_file(runtime), [])
        self.assertEqual(self.session.find_windows(name="^Horolan"), [])


if __name__ == "__main__":
    unittest.main()
