#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game started where no display can be opened: each case must print exactly one line on
# standard error that names what is missing, end with status 1 (not an abort) and leave no core
# file, with core files allowed.
#
#   tests/ui/no_display_test.sh PATH_TO_QUELT
set -uo pipefail

if (($# != 1)); then
  echo "usage: $0 PATH_TO_QUELT" >&2
  exit 2
fi
game=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
ulimit -c unlimited 2> /dev/null || ulimit -c "$(ulimit -H -c)"
# A private, empty runtime directory, so nothing of a desktop session around the test leaks in.
mkdir -m 0700 "$work/run"
# An X display number that nothing serves: xvfb-run starts at :99, so look far above it.
dead=5099
while [[ -e /tmp/.X$dead-lock || -e /tmp/.X11-unix/X$dead ]]; do dead=$((dead + 1)); done

# Each case: a name, the expected text of the line, and the environment to start the game in.
cases=(
  "no display at all|cannot connect to a display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it from a desktop session or set DISPLAY or WAYLAND_DISPLAY|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
  "an X display that does not answer|cannot connect to the display (DISPLAY=:$dead); start it from a desktop session|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$dead"
  "X11 asked for, no display|cannot connect to a display: neither DISPLAY nor WAYLAND_DISPLAY is set|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
  "a Wayland display that does not answer|cannot connect to the display (WAYLAND_DISPLAY=quelt-nowhere); start it from a desktop session|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quelt-nowhere"
  "a platform that does not exist|cannot open the display platform \"bogus\" named by QT_QPA_PLATFORM; unset QT_QPA_PLATFORM, or set it to xcb or wayland|QT_QPA_PLATFORM=bogus"
)

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name expected environment <<< "$c"
  rm -f core core.*
  # shellcheck disable=SC2086 # the environment is a list of words
  env $environment XDG_RUNTIME_DIR="$work/run" timeout 30 "$game" > stdout 2> stderr < /dev/null
  status=$?
  lines=$(wc -l < stderr)
  problem=
  if ((status != 1)); then
    problem="exit status $status, not 1"
  elif [[ $lines -ne 1 ]]; then
    problem="$lines lines on standard error, not 1"
  elif ! grep -qF "quelt: $expected" stderr; then
    problem="the line does not say: quelt: $expected"
  elif compgen -G 'core*' > /dev/null; then
    problem="a core file was left"
  elif [[ -s stdout ]]; then
    problem="something was printed on standard output"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL: $name: $problem" >&2
    sed 's/^/  stderr: /' stderr >&2
    failed=1
  else
    echo "ok: $name: $(cat stderr)"
  fi
done
exit "$failed"
