"""Start-up in a real session: the data file, the single instance, the fatal start errors."""

import datetime
import getpass
import os
import shutil
import subprocess
import unittest

from desktop import BINARY, App, Session, ini_value, wait_until

LOCALES = {"de_DE.UTF-8": "%d.%m.%Y", "en_US.UTF-8": "%m/%d/%Y"}


def today_text(locale):
    return datetime.date.today().strftime(LOCALES[locale])


class StartupTest(unittest.TestCase):
    def setUp(self):
        self.session = Session()
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            app.stop()
        self.session.close()

    def app(self, folder=None):
        app = App(self.session, folder)
        self.apps.append(app)
        return app

    def test_first_start_creates_the_data_file_in_the_locales_date_text(self):
        for locale in LOCALES:
            with self.subTest(locale=locale):
                app = self.app().start("hide", locale=locale)
                today = today_text(locale)
                text = wait_until(lambda: (t := app.read_data()) and ini_value(t, "data", today) and t,
                                  what="today's entry")
                self.assertEqual(ini_value(text, "init", "startdata"), today)
                self.assertEqual(ini_value(text, "init", "stopdata"), today)
                self.assertEqual(os.path.dirname(app.data_file), app.folder)
                app.stop()

    def test_a_second_start_raises_the_first_window_and_touches_nothing(self):
        first = self.app().start("hide")
        wait_until(lambda: ini_value(first.read_data(), "data", today_text_c()), what="first tick")
        self.assertFalse(first.windows(name="^Horolan$", visible=True))
        before = os.stat(first.data_file)
        content = first.read_data()

        second = self.app(first.folder).start()
        self.assertEqual(second.wait_exit(15), 0)
        window = wait_until(lambda: first.windows(name="^Horolan$", visible=True), what="raised window")[0]
        self.assertTrue(self.session.is_mapped(window))
        after = os.stat(first.data_file)
        self.assertEqual((before.st_ino, before.st_mtime_ns), (after.st_ino, after.st_mtime_ns))
        self.assertEqual(first.read_data(), content)
        self.assertTrue(first.running())

    def test_without_a_notification_area_it_counts_and_comes_back_through_a_second_start(self):
        with Session(tray=False) as bare:
            first = App(bare)
            self.apps.append(first)
            first.start("hide")
            wait_until(lambda: ini_value(first.read_data(), "data", today_text_c()), what="first tick")
            second = App(bare, first.folder)
            self.apps.append(second)
            self.assertEqual(second.start().wait_exit(15), 0)
            wait_until(lambda: first.windows(name="^Horolan$", visible=True), what="raised window")
            self.assertTrue(first.running())
            first.stop()

    def test_a_crashed_instance_does_not_block_the_next_start(self):
        first = self.app().start("hide")
        wait_until(lambda: ini_value(first.read_data(), "data", today_text_c()), what="first tick")
        first.process.kill()
        first.process.wait()
        second = self.app(first.folder).start()
        wait_until(lambda: second.windows(name="^Horolan$", visible=True), what="main window of the next start")
        self.assertTrue(second.running())

    def fatal_start(self, args, prepare, title, locale):
        """Starts a copy whose start fails; answers the box; the process must end."""
        app = self.app()
        prepare(app)
        app.start(*args, locale=locale)
        wait_until(lambda: app.windows(name=f"^{title}$", visible=True), what=f"{title} box")
        return app

    def answer_file_error(self, pid):
        """Waits for the "File Error" box of that process and answers it until the process has ended."""
        box = wait_until(lambda: self.session.find_windows(name="^File Error$", pid=pid, visible=True),
                         what="File Error box")[0]
        self.session.screenshot(os.path.join(os.environ.get("HOROLAN_SHOTS", self.session.root), "file-error-path.png"))
        return box

    def assert_counts_nowhere_else(self, run):
        """Runs the start; no data file turns up in / (where an empty folder would put it)."""
        stray = os.path.join("/", getpass.getuser() + ".ini")
        lock = os.path.join("/", "." + getpass.getuser() + ".ini.lock")
        existed = {path: os.path.lexists(path) for path in (stray, lock)}
        try:
            run()
        finally:
            made = [path for path in (stray, lock) if not existed[path] and os.path.lexists(path)]
            for path in made:
                os.remove(path)
            if made:
                self.fail(f"the start counted in {stray}")

    def test_a_folder_name_that_is_not_utf8_is_a_file_error_naming_it(self):
        folder = os.path.join(self.session.root, os.fsdecode(b"caf\xe9"))
        os.mkdir(folder)
        app = self.app(folder)

        def run():
            app.start()
            box = self.answer_file_error(app.pid)
            wait_until(lambda: b"is not UTF-8 text" in read_bytes(os.path.join(folder, "output.log")),
                       what="the reason on stderr")
            self.session.answer(box, "Return")
            self.assertEqual(app.wait_exit(10), 1)

        self.assert_counts_nowhere_else(run)
        log = read_bytes(os.path.join(folder, "output.log"))
        self.assertIn(os.fsencode(self.session.root) + b"/caf\\xE9", log)
        self.assertFalse(os.path.exists(app.data_file), "nothing is written beside it either")
        # Nor in a folder of the name as Qt would mangle it.
        self.assertEqual(sorted(os.listdir(self.session.root.encode())).count("caf\ufffd".encode()), 0)

    def test_a_folder_path_longer_than_path_max_is_a_file_error(self):
        fd = os.open(self.session.root, os.O_RDONLY | os.O_DIRECTORY)
        for _ in range(20):  # 20 x 251 bytes: beyond the 4096 the system names
            os.mkdir("d" * 250, dir_fd=fd)
            inner = os.open("d" * 250, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
        with open(BINARY, "rb") as source, open(os.open("horolan", os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=fd),
                                                 "wb") as copy:
            shutil.copyfileobj(source, copy)
        log_path = os.path.join(self.session.root, "long.log")
        env = dict(self.session.env)

        def run():
            with open(log_path, "wb") as log:
                process = subprocess.Popen(["./horolan"], env=env, stdout=log, stderr=log, start_new_session=True,
                                           preexec_fn=lambda: os.fchdir(fd))
            try:
                box = self.answer_file_error(process.pid)
                wait_until(lambda: b"File name too long" in read_bytes(log_path), what="the reason on stderr")
                self.session.answer(box, "Return")
                self.assertEqual(process.wait(10), 1)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()

        try:
            self.assert_counts_nowhere_else(run)
            self.assertNotIn(getpass.getuser() + ".ini", os.listdir(fd))
        finally:
            os.close(fd)

    def answer_and_expect_the_end(self, app, title):
        """Answers the box; the start ends as a failure, for a script or the desktop's log to see."""
        self.session.answer(lambda: app.windows(name=f"^{title}$", visible=True), "Return")
        try:
            self.assertEqual(app.wait_exit(10), 1)
        except subprocess.TimeoutExpired:
            self.fail(f"still running after the {title} box, main window shown: "
                      f"{bool(app.windows(name='^Horolan$', visible=True))}")

    def test_a_fatal_start_error_ends_the_program_with_or_without_the_splash(self):
        def unwritable(app):
            os.mkdir(app.data_file)  # root ignores permissions, but nobody writes a file over a folder

        def other_format(app):
            with open(app.data_file, "w") as f:
                f.write("[init]\nstartdata=24.12.2026\n")

        def lock_that_cannot_serve(app):
            os.mkdir(os.path.join(app.folder, "." + os.path.basename(app.data_file) + ".lock"))

        cases = [("File Error", unwritable), ("Horolan Error", other_format), ("File Error", lock_that_cannot_serve)]
        # "hide" shows the splash, as every logon start does.
        for args in [(), ("hide",)]:
            for title, prepare in cases:
                with self.subTest(args=args, box=title, file=prepare.__name__):
                    app = self.fatal_start(args, prepare, title, "en_US.UTF-8")
                    if not args and prepare is unwritable:
                        self.session.screenshot(os.path.join(os.environ.get("HOROLAN_SHOTS", app.folder),
                                                             "file-error.png"))
                    try:
                        self.answer_and_expect_the_end(app, title)
                    finally:
                        app.stop()  # the next case must not find it running

    def test_a_start_that_ends_on_dates_of_another_format_leaves_the_data_file_byte_for_byte(self):
        # Written under dd.MM.yyyy, started under MM/dd/yyyy: the region changed.
        content = (b"[init]\r\nstartdata=01.12.2026\r\nstopdata=23.12.2026\r\nrefresh=2\r\n"
                   b"[data]\r\n01.12.2026=1.5\r\n23.12.2026=2\r\n")

        def stored(app):
            with open(app.data_file, "wb") as f:
                f.write(content)

        for args in [(), ("hide",)]:
            with self.subTest(args=args):
                app = self.fatal_start(args, stored, "Horolan Error", "en_US.UTF-8")
                try:
                    with open(app.data_file, "rb") as f:
                        self.assertEqual(f.read(), content, "written before the box")
                    self.answer_and_expect_the_end(app, "Horolan Error")
                    with open(app.data_file, "rb") as f:
                        self.assertEqual(f.read(), content, "written at the end")
                finally:
                    app.stop()  # the next case must not find it running


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def today_text_c():
    return datetime.date.today().strftime("%m/%d/%y")


if __name__ == "__main__":
    unittest.main()
