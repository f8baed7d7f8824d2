#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game started where it cannot get a window on a desktop, or only just can: each case must
# either print exactly one line on standard error that names the cause and end with status 1
# (not an abort, no core file, with core files allowed), or, where the case runs, show its
# window, take a "Continue" and three refused presses and print nothing.
#
#   tests/app/no_display_test.sh PATH_TO_QUELT [--desktop]
#
# The cases on a live X display need Xvfb, xdotool and python3; without --desktop they are
# skipped, each with a line saying so, where these are not installed (as in the Debian build).
set -uo pipefail

if (($# < 1 || $# > 2)) || { (($# == 2)) && [[ $2 != --desktop ]]; }; then
  echo "usage: $0 PATH_TO_QUELT [--desktop]" >&2
  exit 2
fi
game=$(realpath "$1")
desktop=${2:-}
work=$(mktemp -d)
xvfb_pid=
silent_pid=
stop() {
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null
  [[ -z $silent_pid ]] || kill "$silent_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap stop EXIT
cd "$work" || exit 2
ulimit -c unlimited 2> /dev/null || ulimit -c "$(ulimit -H -c)"
# A private, empty runtime directory, so nothing of a desktop session around the test leaks in.
mkdir -m 0700 "$work/run"
# X display numbers that nothing serves: X servers pick theirs from :0 up, so look far above.
free_display() {
  local n=$1
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  echo "$n"
}
dead=$(free_display 5099)

# A live X display of its own, and a socket that takes connections and never answers.
live=
missing=
for tool in Xvfb xdotool python3; do
  command -v "$tool" > /dev/null || missing+=" $tool"
done
if [[ -n $missing && -n $desktop ]]; then
  echo "FAIL: --desktop, but not installed:$missing (tools/install-deps.sh --test installs them)" >&2
  exit 1
fi
if [[ -z $missing ]]; then
  # Xvfb takes a free display number itself and writes it to the file, so that tests running at
  # once never share a display; -noreset keeps it from resetting, and refusing connections for
  # a moment, each time its last client has gone.
  Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp -noreset 4> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    live=$(head -1 "$work/display")
    [[ $live =~ ^[0-9]+$ ]] && break
    sleep 0.1
  done
  if [[ ! $live =~ ^[0-9]+$ ]] || ! DISPLAY=:$live xdotool getdisplaygeometry > /dev/null 2>&1; then
    echo "FAIL: Xvfb did not start (display \"$live\")" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
time.sleep(600)' "$work/run/silent" &
  silent_pid=$!
fi

# Each case: a name; what must show ("line:TEXT", one line that holds "quelt: TEXT", or "runs",
# or "memory", one of the two where the line says "quelt: out of memory"); "x" where it needs
# the live display, else "-"; the address-space limit in MiB (ulimit -v), else "-"; and the
# environment to start the game in. @LIVE@ is the live display's number.
platform="where the game shows no window on a desktop; it runs on an X11 display (xcb) or a Wayland compositor (wayland): unset QT_QPA_PLATFORM, or set it to xcb or wayland"
screen="which is no screen number: an X display's screens are numbered from 0"
scale="is not a scale factor from 0.25 to 8; unset QT_SCALE_FACTOR or set it to a number from 0.25 to 8"
cases=(
  "no display at all|line:cannot open a window: there is no X display (DISPLAY is not set); start it from a desktop session, or set DISPLAY to a running X display|-|-|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
  "a Wayland session with neither display|line:cannot open a window: no Wayland compositor runs (WAYLAND_DISPLAY is not set), and there is no X display (DISPLAY is not set); start it from a desktop session, or set DISPLAY or WAYLAND_DISPLAY to a running display|-|-|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland"
  "an X display that does not answer|line:cannot open a window: no X server answers at DISPLAY=\":$dead\"; start it from a desktop session, or set DISPLAY to a running X display|-|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$dead"
  "a Wayland compositor that does not answer|line:cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY=\"quelt-nowhere\"; start it from a desktop session, or set WAYLAND_DISPLAY to a running Wayland compositor|-|-|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quelt-nowhere"
  "Wayland asked for, a working X display, no compositor|line:cannot open a window: no Wayland compositor runs (WAYLAND_DISPLAY is not set); start it from a desktop session, or set WAYLAND_DISPLAY to a running Wayland compositor, or set QT_QPA_PLATFORM to xcb for the X display at DISPLAY=\":@LIVE@\"|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland DISPLAY=:@LIVE@"
  "WAYLAND_DISPLAY naming an X server's socket|line:cannot open a window: WAYLAND_DISPLAY=\"/tmp/.X11-unix/X@LIVE@\" is no Wayland compositor: the connection broke as it opened|x|-|-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=/tmp/.X11-unix/X@LIVE@"
  "WAYLAND_DISPLAY naming a socket that never answers|line:cannot open a window: the display did not answer within 20 seconds (QT_QPA_PLATFORM=\"wayland\", WAYLAND_DISPLAY=\"silent\")|x|-|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=silent"
  "screen -1 of a live display|line:DISPLAY=\":@LIVE@.-1\" names the screen \"-1\", $screen|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@.-1"
  "screen 2147483648 of a live display|line:DISPLAY=\":@LIVE@.2147483648\" names the screen \"2147483648\", $screen|x|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@LIVE@.2147483648"
  "a screen the live display does not have|line:cannot open a window: no X server answers at DISPLAY=\":@LIVE@.1\", or it has no screen 1|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@.1"
  "the framebuffer without one|line:QT_QPA_PLATFORM=\"linuxfb\" names the platform \"linuxfb\", $platform|-|-|-u DISPLAY QT_QPA_PLATFORM=linuxfb"
  "EGL full screen without a framebuffer|line:QT_QPA_PLATFORM=\"eglfs\" names the platform \"eglfs\", $platform|-|-|-u DISPLAY QT_QPA_PLATFORM=eglfs"
  "a VNC server|line:QT_QPA_PLATFORM=\"vnc\" names the platform \"vnc\", $platform|x|-|QT_QPA_PLATFORM=vnc DISPLAY=:@LIVE@"
  "the minimal platform|line:QT_QPA_PLATFORM=\"minimal\" names the platform \"minimal\", $platform|x|-|QT_QPA_PLATFORM=minimal DISPLAY=:@LIVE@"
  "Vulkan on a display of its own|line:QT_QPA_PLATFORM=\"vkkhrdisplay\" names the platform \"vkkhrdisplay\", $platform|x|-|QT_QPA_PLATFORM=vkkhrdisplay DISPLAY=:@LIVE@"
  "a platform that does not exist, with control characters|line:QT_QPA_PLATFORM=\"xcb;bo\\ngus\\x1b[31m\" names the platform \"bo\\ngus\\x1b[31m\", $platform|-|-|QT_QPA_PLATFORM=xcb;bo\ngus\e[31m"
  "QT_SCALE_FACTOR 0|line:QT_SCALE_FACTOR=\"0\" $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=0"
  "QT_SCALE_FACTOR nan|line:QT_SCALE_FACTOR=\"nan\" $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=nan"
  "QT_SCALE_FACTOR inf|line:QT_SCALE_FACTOR=\"inf\" $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=inf"
  "QT_SCALE_FACTOR 1e308|line:QT_SCALE_FACTOR=\"1e308\" $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=1e308"
  "QT_SCALE_FACTOR 1e-300|line:QT_SCALE_FACTOR=\"1e-300\" $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=1e-300"
  "QT_SCALE_FACTOR 1000|line:QT_SCALE_FACTOR=\"1000\" $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=1000"
  "QT_SCREEN_SCALE_FACTORS nan|line:QT_SCREEN_SCALE_FACTORS=\"screen=nan\" holds \"nan\", which is not a scale factor from 0.25 to 8|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCREEN_SCALE_FACTORS=screen=nan"
  "two scale factors that multiply to 16|line:the scale factor of the screen \"screen\" comes to 16, outside 0.25 to 8, from QT_SCALE_FACTOR=\"4\", QT_SCREEN_SCALE_FACTORS=\"4\"|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=4 QT_SCREEN_SCALE_FACTORS=4"
  "a font resolution that scales by 1000|line:the scale factor of the screen \"screen\" comes to 1041.67, outside 0.25 to 8, from QT_FONT_DPI=\"100000\"|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_FONT_DPI=100000"
  "QT_SCALE_FACTOR 8, the largest|runs|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=8"
  "the live display|runs|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "80 MiB of address space|line:out of memory: Qt's \"xcb\" platform did not fit under the address-space limit (ulimit -v) of 80 MiB|x|80|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "110 MiB of address space|memory|x|110|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "150 MiB of address space|memory|x|150|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "200 MiB of address space|memory|x|200|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "300 MiB of address space|memory|x|300|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
)

# The sanitizers reserve terabytes of address space: an address-space limit stops them first.
# (The libraries are read whole first: with pipefail, grep -q ending the pipe early would make
# ldd die of SIGPIPE now and then, and the build would pass for an unsanitized one.)
sanitized=
libraries=$(ldd "$game") || { echo "ldd cannot read $game" >&2; exit 1; }
if [[ $libraries == *libasan* ]]; then sanitized=1; fi

# Plays where the case runs: waits for the window, presses "Continue" and then the black border
# stick at the board's top three times, each a refused press with its beep. Prints "ended" when
# the game ended meanwhile, "shown" when it still runs (and ends it), "no window" when none came.
play() {
  local pid=$1 window=
  for _ in $(seq 100); do
    window=$(DISPLAY=:$live xdotool search --onlyvisible --name '^Quelt' 2> /dev/null | awk 'NR == 1')
    [[ -n $window ]] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    if kill -0 "$pid" 2> /dev/null; then echo "no window"; else echo ended; fi
    return
  fi
  # Window pixels at a scale factor of 1 ("Continue", the border stick); at another scale the
  # presses land elsewhere, and the window must take them all the same.
  press() { DISPLAY=:$live xdotool mousemove --window "$window" "$1" "$2" click 1 2> /dev/null; }
  press 175 183
  for _ in 1 2 3; do
    sleep 0.3
    press 125 24
  done
  sleep 1
  if kill -0 "$pid" 2> /dev/null; then
    echo shown
    kill -TERM "$pid" 2> /dev/null
  else
    echo ended
  fi
}

failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name expected needs limit environment <<< "$c"
  if [[ $needs == x && -z $live ]]; then
    echo "skipped: $name: needs$missing"
    continue
  fi
  if [[ $limit != - && -n $sanitized ]]; then
    echo "skipped: $name: a sanitizer build cannot run under an address-space limit"
    continue
  fi
  environment=${environment//@LIVE@/$live}
  expected=${expected//@LIVE@/$live}
  # A case's words may hold escapes (\n, \e) that the environment must see as they stand for.
  read -ra raw <<< "$environment"
  words=()
  for w in "${raw[@]}"; do words+=("$(printf '%b' "$w")"); done
  rm -f core core.*
  (
    [[ $limit == - ]] || ulimit -v $((limit * 1024))
    exec env -u PULSE_SERVER "${words[@]}" XDG_RUNTIME_DIR="$work/run" timeout 60 "$game"
  ) > stdout 2> stderr < /dev/null &
  pid=$!
  outcome=
  if [[ $expected == runs || $expected == memory ]]; then
    outcome=$(play "$pid")
  fi
  wait "$pid"
  status=$?
  lines=$(wc -l < stderr)
  problem=
  # Short of memory, the game may end at any press, or just after the last.
  if [[ $expected == memory ]]; then
    if [[ $outcome == ended || -s stderr ]]; then expected="line:out of memory"; else expected=runs; fi
  fi
  if [[ $expected == runs ]]; then
    if [[ $outcome != shown ]]; then
      problem="it did not run: $outcome, exit status $status"
    elif ((lines != 0)); then
      problem="$lines lines on standard error"
    fi
  elif ((status != 1)); then
    problem="exit status $status, not 1"
  elif ((lines != 1)); then
    problem="$lines lines on standard error, not 1"
  elif ! grep -qF "quelt: ${expected#line:}" stderr; then
    problem="the line does not say: quelt: ${expected#line:}"
  fi
  if [[ -z $problem ]] && compgen -G 'core*' > /dev/null; then
    problem="a core file was left"
  elif [[ -z $problem && -s stdout ]]; then
    problem="something was printed on standard output"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL: $name: $problem" >&2
    sed 's/^/  stderr: /' stderr >&2
    failed=1
  elif [[ $expected == runs ]]; then
    echo "ok: $name: runs, shows its window and takes the presses, nothing on standard error"
  else
    echo "ok: $name: status 1: $(cat stderr)"
  fi
done
exit "$failed"
