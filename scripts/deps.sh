#!/usr/bin/env bash
# Installs Debian packages that are missing: deps.sh build|test|fuzz|package
set -euo pipefail
# libxcb-sync-dev: the X server's idle alarms of the option "Count only the time in use";
# libwayland-dev (with wayland-scanner) and wayland-protocols: the Wayland compositors' idle
# notifications of that option, and the tests' compositor that sends them.
# qt6-wayland: the program's windows on a Wayland desktop without XWayland.
# qt6-svg-dev only for the build: the artwork is drawn to PNG then, the program does not link it.
build=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
       fonts-dejavu-core fonts-dejavu-extra
       libxcb-sync-dev libwayland-dev wayland-protocols qt6-wayland)
# Building the .deb: dpkg-shlibdeps finds its dependencies, file tells CPack which files are programs.
package=(dpkg-dev file)
# at-spi2-core: the accessibility bus on which the chart's test reads its items.
# tzdata: the zones whose summer time the tests of a change of day pass through.
# xfce4-panel: a real panel that hosts the tray item over D-Bus.
# clang-format: the check of the sources' format that the suite starts with.
# dunst: a real notification server the limits' reminders are shown on.
test=(libgtest-dev libbenchmark-dev python3 xvfb openbox trayer xfce4-panel xdotool x11-utils imagemagick faketime tzdata
      locales-all dbus dbus-x11 python3-dbus python3-gi desktop-file-utils appstream lintian
      at-spi2-core clang-format dunst "${package[@]}")
# The real desktops the tests start headless (tests/shells/): GNOME Shell with the AppIndicator
# extension and XWayland, gnome-screenshot for its top bar, KWin (its fake input's protocol for the
# tests' input) and Plasma's StatusNotifierWatcher (kded5's module, in plasma-workspace), sway with
# grim for its screenshots (xfce4-panel is above); qt6-wayland, so that the program runs natively on them.
shells=(gnome-shell gnome-shell-extension-appindicator gnome-screenshot xwayland kwin-wayland kded5
        plasma-workspace plasma-wayland-protocols sway grim wayland-utils qt6-wayland)
fuzz=(clang libclang-rt-14-dev)
wanted=("${build[@]}")
[ "${1:-build}" = test ] && wanted+=("${test[@]}" "${shells[@]}")
[ "${1:-build}" = fuzz ] && wanted+=("${fuzz[@]}")
[ "${1:-build}" = package ] && wanted+=("${package[@]}")
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
