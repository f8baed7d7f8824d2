#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Installs from Debian's packages what Quelt needs, and only what is missing, in one apt-get
# run without Recommends:
#
#   tools/install-deps.sh            to build and play the game
#   tools/install-deps.sh --package  also to build its Debian package (without the tests)
#   tools/install-deps.sh --test     also to run every test (tools/run-tests.sh)
#
# Runs apt-get itself as root and through sudo otherwise. With QUELT_INSTALLED_RECORD=FILE it
# appends to FILE the packages it installed (tools/packages.sh removes them again).
set -euo pipefail
source "$(dirname "$0")/packages.sh"

play=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # Qt's Gui package looks for xkbcommon's headers (its keyboard support) whenever it is found.
  libxkbcommon-dev
  libcanberra-dev
  fonts-dejavu-core fonts-comic-neue sound-theme-freedesktop
)
# debian/control's Build-Depends without the test suites' (dpkg-buildpackage checks them).
package=(debhelper dpkg-dev)
test=(
  "${package[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool
  # The accessibility suite: a session bus, the accessibility bus and pyatspi to walk the window.
  dbus-daemon at-spi2-core python3-pyatspi
  weston qt6-wayland pulseaudio pulseaudio-utils libcanberra-pulse
  clang libclang-rt-dev valgrind
  desktop-file-utils appstream lintian devscripts python3
)

packages=("${play[@]}")
case ${1:-} in
  "") ;;
  --package) packages+=("${package[@]}") ;;
  --test) packages+=("${test[@]}") ;;
  *)
    echo "usage: $0 [--package | --test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((${#missing[@]} > 0)) || exit 0

# Stops here with one line when apt-get cannot run as root.
quelt_as_root "missing packages: ${missing[*]}" true
echo "installing: ${missing[*]}"
quelt_as_root "apt-get update needs root" apt-get update -qq -o DPkg::Lock::Timeout=300
quelt_apt_install_recorded "${QUELT_INSTALLED_RECORD:-/dev/null}" "${missing[@]}"
