"""The installed program: the tree of "cmake --install" into a prefix, and the
Debian package made by cpack from the same build, each started from where it
was put. An installed program keeps its data under XDG_DATA_HOME."""

import datetime
import fnmatch
import getpass
import glob
import os
import shutil
import subprocess
import time
import unittest

from desktop import App, Session, ini_value, wait_until

BUILD = os.environ.get("HOROLAN_BUILD", "")
APP_ID = "org.example.horolan"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
INSTALLED = ["bin/horolan", "bin/horolan-report", "share/man/man1/horolan.1.gz", "share/man/man1/horolan-report.1.gz",
             "share/doc/horolan/copyright", "share/doc/horolan/changelog.gz",
             "share/horolan/history.txt", "share/horolan/artwork-2x.rcc", f"share/applications/{APP_ID}.desktop",
             f"share/metainfo/{APP_ID}.metainfo.xml", "share/icons/hicolor/scalable/apps/horolan.svg"] + [
             f"share/icons/hicolor/{n}x{n}/apps/horolan.png" for n in ICON_SIZES]

# The presence option's Wayland module, in the program's private library folder (lib/<multiarch>/horolan).
MODULE = "lib/*/horolan/horolan-wayland-idle.so"


def today_c():
    return datetime.date.today().strftime("%m/%d/%y")


class InstalledProgramTest(unittest.TestCase):
    def setUp(self):
        if not BUILD:
            self.skipTest("HOROLAN_BUILD names no build folder")
        self.session = Session()
        self.addCleanup(self.session.close)

    def start_installed(self, binary, data_home, extra_env=None):
        """Starts the binary where it lies (no copy) with an opener that records what it is asked to open."""
        folder = os.path.dirname(binary)
        app = App(self.session, folder=folder, binary=binary)
        app.data_file = os.path.join(data_home, "horolan", getpass.getuser() + ".ini")
        self.addCleanup(app.stop)  # before the session closes
        tools = os.path.join(self.session.root, "tools")
        os.makedirs(tools, exist_ok=True)
        self.opened = os.path.join(self.session.root, "opened.txt")
        opener = os.path.join(tools, "xdg-open")
        with open(opener, "w") as f:
            # With the Qt settings it was started with: the program's own presets stay in the program.
            f.write(f'#!/bin/sh\n'
                    f'printf "%s\\n" "QT_QPA_PLATFORM=${{QT_QPA_PLATFORM-}} QT_XCB_NO_MITSHM=${{QT_XCB_NO_MITSHM-}}" '
                    f'>> "{self.opened}.env"\n'
                    f'printf "%s\\n" "$1" >> "{self.opened}"\n')
        os.chmod(opener, 0o755)
        env = {"PATH": tools + os.pathsep + self.session.env["PATH"], **(extra_env or {})}
        app.start("hide", extra_env=env)
        return app

    def check_data_under(self, app, folder):
        text = wait_until(lambda: (t := app.read_data()) and ini_value(t, "data", today_c()) is not None and t,
                          what="today's entry under XDG_DATA_HOME")
        self.assertEqual(ini_value(text, "init", "startdata"), today_c())
        self.assertFalse(os.path.exists(os.path.join(folder, getpass.getuser() + ".ini")),
                         "no data file beside an installed binary")

    def open_whats_new(self, app):
        tray_icon = wait_until(lambda: app.windows(name="^Horolan tray icon$", visible=True), what="tray icon")[0]
        _, _, w, h = self.session.geometry(tray_icon)
        self.session.click(tray_icon, w // 2, h // 2, button=3)
        time.sleep(0.5)
        # About, Commands, View/Hide, Help; its first entry is "What's new".
        self.session.run("xdotool", "key", "Down", "Down", "Down", "Down", "Right", "Return")
        return wait_until(lambda: os.path.exists(self.opened) and open(self.opened).read().split("\n")[0],
                          what="What's new opened")

    def test_the_installed_tree_starts_from_its_prefix_finds_its_history_and_keeps_data_under_xdg_data_home(self):
        prefix = os.path.join(self.session.root, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        for path in INSTALLED:
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        self.assertEqual(len(glob.glob(os.path.join(prefix, MODULE))), 1, MODULE)

        desktop = os.path.join(prefix, "share/applications", APP_ID + ".desktop")
        metainfo = os.path.join(prefix, "share/metainfo", APP_ID + ".metainfo.xml")
        for tool, command in (("desktop-file-validate", [desktop]),
                              ("appstreamcli", ["validate", "--no-net", metainfo])):
            with self.subTest(tool=tool):
                if not shutil.which(tool):
                    self.skipTest(f"{tool} is not installed")
                result = subprocess.run([tool, *command], capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                if tool == "desktop-file-validate":
                    self.assertEqual(result.stdout + result.stderr, "")

        data_home = os.path.join(self.session.root, "data")
        app = self.start_installed(os.path.join(prefix, "bin/horolan"), data_home,
                                   {"XDG_DATA_HOME": data_home})
        self.check_data_under(app, os.path.join(prefix, "bin"))
        # The logon start names the installed program.
        autostart = os.path.join(self.session.home, ".config/autostart/Horolan.desktop")
        with open(autostart) as f:
            entry = f.read()
        self.assertIn(f'Exec="{prefix}/bin/horolan" hide\n', entry)
        self.assertIn(f'TryExec={prefix}/bin/horolan\n', entry)
        opened = self.open_whats_new(app)
        self.assertEqual(opened, "file://" + os.path.join(prefix, "share/horolan/history.txt"))
        with open(self.opened + ".env") as f:
            self.assertEqual(f.readline().strip(), "QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=")

    def test_the_debian_package_lists_its_files_runs_unpacked_and_passes_lintian(self):
        packages = os.path.join(self.session.root, "packages")
        os.mkdir(packages)
        # The package of the build as it stands: cpack installs from it, nothing is built again.
        result = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                                 "-B", packages], capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        deb = glob.glob(os.path.join(packages, "horolan_*.deb"))
        self.assertEqual(len(deb), 1, os.listdir(packages))

        listing = subprocess.run(["dpkg-deb", "-c", deb[0]], capture_output=True, text=True, check=True).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        for path in INSTALLED:
            self.assertIn("/usr/" + path, files)
        self.assertEqual(len(fnmatch.filter(files, "/usr/" + MODULE)), 1, MODULE)
        depends = subprocess.run(["dpkg-deb", "-f", deb[0], "Depends"], capture_output=True, text=True,
                                 check=True).stdout
        for library in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6", "qt6-wayland"):
            self.assertIn(library, depends)
        maintainer = subprocess.run(["dpkg-deb", "-f", deb[0], "Maintainer"], capture_output=True, text=True,
                                    check=True).stdout
        self.assertRegex(maintainer, r"^\S.* <[^>]+@[^>]+>$")

        root = os.path.join(self.session.root, "unpacked")
        subprocess.run(["dpkg-deb", "-x", deb[0], root], check=True)
        # XDG_DATA_HOME unset: the data lives in ~/.local/share/horolan.
        data_home = os.path.join(self.session.home, ".local/share")
        app = self.start_installed(os.path.join(root, "usr/bin/horolan"), data_home)
        self.check_data_under(app, os.path.join(root, "usr/bin"))

        # Debian's own checker: no error and no warning; of its hints, none
        # about hardening (the binaries are built with dpkg-buildflags' flags).
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        result = subprocess.run(["lintian", "--display-info", "--fail-on", "error,warning", deb[0]],
                                capture_output=True, text=True, timeout=240)
        tags = [line for line in result.stdout.splitlines()
                if line.startswith(("E:", "W:")) or ": hardening-" in line]
        self.assertEqual((result.returncode, tags), (0, []), result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
