#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game started where it cannot get a window on a desktop, or with settings it refuses: each
# case must print the game's one line on standard error that names the cause, as its last line,
# and end with status 1 (not an abort, no core file, with core files allowed); only where the X
# library itself says why a server refused the game may its line come first. Where the case runs,
# the game must show its window, take a "Continue" and three refused presses, print nothing and
# serve nothing on the network (VNC's port 5900), whatever its command line says.
#
#   tests/app/no_display_test.sh PATH_TO_QUELT [--desktop]
#
# The cases on X displays of their own (a live one, one that asks for an authority cookie) need
# Xvfb, xauth, xdotool and python3; without --desktop they are skipped, each with a line saying
# so, where these are not installed (as in the Debian build).
set -uo pipefail

if (($# < 1 || $# > 2)) || { (($# == 2)) && [[ $2 != --desktop ]]; }; then
  echo "usage: $0 PATH_TO_QUELT [--desktop]" >&2
  exit 2
fi
game=$(realpath "$1")
desktop=${2:-}
work=$(mktemp -d)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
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
for tool in Xvfb xauth xdotool python3; do
  command -v "$tool" > /dev/null || missing+=" $tool"
done
if [[ -n $missing && -n $desktop ]]; then
  echo "FAIL: --desktop, but not installed:$missing (tools/install-deps.sh --test installs them)" >&2
  exit 1
fi
# Starts an Xvfb with the given options and sets the variable NAME to its display number.
start_xvfb() {
  local name=$1 number=
  shift
  # Xvfb takes a free display number itself and writes it to the file, so that tests running at
  # once never share a display; -noreset keeps it from resetting, and refusing connections for
  # a moment, each time its last client has gone.
  Xvfb -displayfd 4 -nolisten tcp -noreset "$@" 4> "$work/$name.display" > "$work/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    number=$(head -1 "$work/$name.display")
    [[ $number =~ ^[0-9]+$ ]] && break
    sleep 0.1
  done
  if [[ ! $number =~ ^[0-9]+$ ]]; then
    echo "FAIL: Xvfb ($name) did not start (display \"$number\")" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
  printf -v "$name" %s "$number"
}
if [[ -z $missing ]]; then
  start_xvfb live -screen 0 800x600x24
  if ! DISPLAY=:$live xdotool getdisplaygeometry > /dev/null 2>&1; then
    echo "FAIL: the live Xvfb does not answer at :$live" >&2
    exit 1
  fi
  # A display that lets in only the holders of its cookie, with a file of a wrong cookie.
  cookie() { python3 -c 'import secrets; print(secrets.token_hex(16))'; }
  right=$(cookie)
  xauth -q -f "$work/server.cookie" add :0 . "$right" 2> /dev/null
  start_xvfb locked -auth "$work/server.cookie" -screen 0 800x600x24
  xauth -q -f "$work/right.cookie" add ":$locked" . "$right" 2> /dev/null
  xauth -q -f "$work/wrong.cookie" add ":$locked" . "$(cookie)" 2> /dev/null
fi

# Each case: a name; what must show ("line:TEXT", a last line that holds "quelt: TEXT", or
# "runs"); "x" where it needs the X displays, else "-"; the game's arguments, else "-"; and the
# environment to start the game in. @LIVE@ and @LOCKED@ are the displays' numbers, @WORK@ the
# test's folder.
platform="which shows no window on a desktop: unset QT_QPA_PLATFORM, or set it to xcb or wayland"
screen="which is no screen number: name the display alone (as in \":0\") or one of its screens from 0 up"
scale="which is no scale factor from 1 to 8: unset QT_SCALE_FACTOR or set it to a number from 1 to 8"
outside="outside 1 to 8"
open="cannot open a window (QT_QPA_PLATFORM"
todo="start the game in a desktop session, or set DISPLAY or WAYLAND_DISPLAY to a running X display or Wayland compositor"
cases=(
  "no display at all|line:$open not set, DISPLAY not set, WAYLAND_DISPLAY not set): $todo|-|-|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
  "a Wayland session with neither display|line:$open not set, DISPLAY not set, WAYLAND_DISPLAY not set): $todo|-|-|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland"
  "an X display that does not answer|line:$open not set, DISPLAY=\":$dead\", WAYLAND_DISPLAY not set): $todo|-|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$dead"
  "a Wayland compositor that does not answer|line:$open=\"wayland\", DISPLAY not set, WAYLAND_DISPLAY=\"quelt-nowhere\"): $todo|-|-|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quelt-nowhere"
  "Wayland asked for, a working X display, no compositor|line:$open=\"wayland\", DISPLAY=\":@LIVE@\", WAYLAND_DISPLAY not set): $todo|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland DISPLAY=:@LIVE@"
  "a screen the live display does not have|line:$open=\"xcb\", DISPLAY=\":@LIVE@.1\", WAYLAND_DISPLAY not set): $todo|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@.1"
  "an X server that wants a cookie, none given|line:$open=\"xcb\", DISPLAY=\":@LOCKED@\", WAYLAND_DISPLAY not set): $todo|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LOCKED@ XAUTHORITY=@WORK@/none"
  "an X server that wants a cookie, a wrong one given|line:$open=\"xcb\", DISPLAY=\":@LOCKED@\", WAYLAND_DISPLAY not set): $todo|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LOCKED@ XAUTHORITY=@WORK@/wrong.cookie"
  "screen -1 of a live display|line:DISPLAY=\":@LIVE@.-1\" names the screen \"-1\", $screen|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@.-1"
  "screen 2147483648 of a live display|line:DISPLAY=\":@LIVE@.2147483648\" names the screen \"2147483648\", $screen|x|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@LIVE@.2147483648"
  "the framebuffer|line:QT_QPA_PLATFORM=\"linuxfb\" names the platform \"linuxfb\", $platform|-|-|-u DISPLAY QT_QPA_PLATFORM=linuxfb"
  "EGL full screen|line:QT_QPA_PLATFORM=\"eglfs\" names the platform \"eglfs\", $platform|-|-|-u DISPLAY QT_QPA_PLATFORM=eglfs"
  "a VNC server|line:QT_QPA_PLATFORM=\"vnc\" names the platform \"vnc\", $platform|x|-|QT_QPA_PLATFORM=vnc DISPLAY=:@LIVE@"
  "the minimal platform|line:QT_QPA_PLATFORM=\"minimal\" names the platform \"minimal\", $platform|x|-|QT_QPA_PLATFORM=minimal DISPLAY=:@LIVE@"
  "Vulkan on a display of its own|line:QT_QPA_PLATFORM=\"vkkhrdisplay\" names the platform \"vkkhrdisplay\", $platform|x|-|QT_QPA_PLATFORM=vkkhrdisplay DISPLAY=:@LIVE@"
  "a platform that does not exist, with control characters|line:QT_QPA_PLATFORM=\"xcb;bo\\ngus\\x1b[31m\" names the platform \"bo\\ngus\\x1b[31m\", $platform|-|-|QT_QPA_PLATFORM=xcb;bo\ngus\e[31m"
  "QT_SCALE_FACTOR 0|line:QT_SCALE_FACTOR=\"0\", $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=0"
  "QT_SCALE_FACTOR 0.5, drawn clipped once|line:QT_SCALE_FACTOR=\"0.5\", $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=0.5"
  "QT_SCALE_FACTOR nan|line:QT_SCALE_FACTOR=\"nan\", $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=nan"
  "QT_SCALE_FACTOR inf|line:QT_SCALE_FACTOR=\"inf\", $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=inf"
  "QT_SCALE_FACTOR 1e308|line:QT_SCALE_FACTOR=\"1e308\", $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=1e308"
  "QT_SCALE_FACTOR 1000|line:QT_SCALE_FACTOR=\"1000\", $scale|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=1000"
  "QT_SCREEN_SCALE_FACTORS nan|line:QT_SCREEN_SCALE_FACTORS=\"screen=nan\" holds \"nan\", which is no scale factor from 1 to 8|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCREEN_SCALE_FACTORS=screen=nan"
  "two scale factors that multiply to 16|line:the screen \"screen\" comes to a scale factor of 16, $outside|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=4 QT_SCREEN_SCALE_FACTORS=4"
  "a font resolution that scales by 1000|line:the screen \"screen\" comes to a scale factor of 1041.67, $outside|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_FONT_DPI=100000"
  "a font resolution of a quarter, which scales the fonts alone|runs|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_FONT_DPI=24"
  "QT_SCALE_FACTOR 8, the largest|runs|x|-|QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@ QT_SCALE_FACTOR=8"
  "the live display|runs|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "an X server that wants a cookie, the right one given|runs|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LOCKED@ XAUTHORITY=@WORK@/right.cookie"
  "a command line that asks for VNC|runs|x|-platform vnc|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@LIVE@"
  "a command line that asks for VNC behind -display|runs|x|-display -platform vnc|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@LIVE@"
  "a command line with two dashes|runs|x|--display --platform vnc|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@LIVE@"
  "a command line that names another display and style|runs|x|-display :$dead -style windows -reverse|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@LIVE@"
)

# Plays where the case runs, on the display numbered $2: waits for the window, checks that
# nothing serves VNC's port, presses "Continue" and then the black border stick at the board's top
# three times, each a refused press with its beep. Prints "ended" when the game ended meanwhile,
# "served" when something listened on the port, "shown" when it still runs (and ends it), "no
# window" when none came.
play() {
  local pid=$1 display=$2 window=
  for _ in $(seq 100); do
    window=$(DISPLAY=:$display xdotool search --onlyvisible --name '^Quelt' 2> /dev/null | awk 'NR == 1')
    [[ -n $window ]] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    if kill -0 "$pid" 2> /dev/null; then echo "no window"; else echo ended; fi
    return
  fi
  if python3 -c 'import socket; socket.create_connection(("127.0.0.1", 5900), 1)' 2> /dev/null; then
    echo served
    kill -TERM "$pid" 2> /dev/null
    return
  fi
  # Window pixels at a scale factor of 1 ("Continue", the border stick); at another scale the
  # presses land elsewhere, and the window must take them all the same.
  press() { DISPLAY=:$display xdotool mousemove --window "$window" "$1" "$2" click 1 2> /dev/null; }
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
  IFS='|' read -r name expected needs arguments environment <<< "$c"
  if [[ $needs == x && -z $live ]]; then
    echo "skipped: $name: needs$missing"
    continue
  fi
  for placeholder in LIVE:$live LOCKED:${locked:-} WORK:$work; do
    environment=${environment//@${placeholder%%:*}@/${placeholder#*:}}
    expected=${expected//@${placeholder%%:*}@/${placeholder#*:}}
  done
  # A case's words may hold escapes (\n, \e) that the environment must see as they stand for.
  read -ra raw <<< "$environment"
  words=()
  for w in "${raw[@]}"; do words+=("$(printf '%b' "$w")"); done
  args=()
  [[ $arguments == - ]] || read -ra args <<< "$arguments"
  rm -f core core.*
  env -u PULSE_SERVER "${words[@]}" XDG_RUNTIME_DIR="$work/run" timeout 60 "$game" "${args[@]}" \
    > stdout 2> stderr < /dev/null &
  pid=$!
  outcome=
  if [[ $expected == runs ]]; then
    # On the display the game was given; the right cookie lets the presses into the locked one.
    display=$live
    for w in "${words[@]}"; do [[ $w == DISPLAY=:* ]] && display=${w#DISPLAY=:}; done
    outcome=$(XAUTHORITY=$work/right.cookie play "$pid" "$display")
  fi
  wait "$pid"
  status=$?
  lines=$(wc -l < stderr)
  problem=
  if [[ $expected == runs ]]; then
    if [[ $outcome != shown ]]; then
      problem="it did not run: $outcome, exit status $status"
    elif ((lines != 0)); then
      problem="$lines lines on standard error"
    fi
  elif ((status != 1)); then
    problem="exit status $status, not 1"
  elif ! tail -1 stderr | grep -qF "quelt: ${expected#line:}"; then
    problem="the last line does not say: quelt: ${expected#line:}"
  elif ((lines > 1)) && [[ $name != *cookie* ]]; then
    # Only the X library says something of its own first: why its server refused the game.
    problem="$lines lines on standard error, not 1"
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
    echo "ok: $name: status 1: $(tr '\n' ' ' < stderr)"
  fi
done
exit "$failed"
