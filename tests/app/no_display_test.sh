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
# The cases on X displays of their own (a live one, two of 8-bit colour, one that asks for an
# authority cookie, one that has all the clients it takes) need Xvfb, xauth, xdotool and
# python3; without --desktop they are skipped, each with a line saying so, where these are not
# installed (as in the Debian build).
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
  # Two displays of 8-bit colour: PseudoColor, and TrueColor with -cc 4.
  start_xvfb pseudo -screen 0 1024x768x8
  start_xvfb truecolour -screen 0 1024x768x8 -cc 4
  # A display that lets in only the holders of its cookie, with a file of a wrong cookie.
  cookie() { python3 -c 'import secrets; print(secrets.token_hex(16))'; }
  right=$(cookie)
  xauth -q -f "$work/server.cookie" add :0 . "$right" 2> /dev/null
  start_xvfb locked -auth "$work/server.cookie" -screen 0 800x600x24
  xauth -q -f "$work/right.cookie" add ":$locked" . "$right" 2> /dev/null
  xauth -q -f "$work/wrong.cookie" add ":$locked" . "$(cookie)" 2> /dev/null
  # A display of at most 64 clients, all taken by a holder that connects until it is refused.
  start_xvfb full -maxclients 64 -screen 0 800x600x24
  python3 -c '
import socket, sys, time
held = []
while True:
    s = socket.socket(socket.AF_UNIX)
    # The abstract socket, as Xlib takes it first: it is there as soon as the server is.
    s.connect("\0/tmp/.X11-unix/X" + sys.argv[1])
    s.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
    reply = s.recv(8)
    if not reply or reply[0] != 1:
        break
    held.append(s)
print(len(held), flush=True)
time.sleep(600)' "$full" > "$work/full.held" &
  pids+=($!)
  for _ in $(seq 100); do
    [[ -s $work/full.held ]] && break
    sleep 0.1
  done
  if [[ ! -s $work/full.held ]]; then
    echo "FAIL: the clients of display :$full were not all taken" >&2
    exit 1
  fi
  python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
time.sleep(600)' "$work/run/silent" &
  pids+=($!)
fi

# Each case: a name; what must show ("line:TEXT", one line that holds "quelt: TEXT", or "runs",
# or "memory", one of the two where the line says "quelt: out of memory"); "x" where it needs
# the X displays, else "-"; a limit the game starts under, as ulimit takes it ("-v 80" for 80
# MiB of address space, "-n 8" open files, "-s 96" KiB of stack), or "stop" for a start that is
# stopped at once for 21 seconds and then continued, else "-"; and the environment to start the
# game in. @LIVE@, @PSEUDO@, @TRUECOLOUR@, @LOCKED@ and @FULL@ are the displays' numbers, @WORK@
# the test's folder.
platform="where the game shows no window on a desktop; it runs on an X11 display (xcb) or a Wayland compositor (wayland): unset QT_QPA_PLATFORM, or set it to xcb or wayland"
screen="which is no screen number: an X display's screens are numbered from 0"
scale="is not a scale factor from 0.25 to 8; unset QT_SCALE_FACTOR or set it to a number from 0.25 to 8"
files="less than the 64 the game needs; raise it to 64 or more"
stack="less than the 256 KiB the game needs; raise it to 256 or more"
depth="and Qt paints windows in 15-bit colour or more; start the display with a depth of 16 or 24"
refusal="; start it from a desktop session that owns the display (with its XAUTHORITY), or close one of the display's other clients"
refused="but no authorization protocol specified\")$refusal"
cases=(
  "no display at all|line:cannot open a window: there is no X display (DISPLAY is not set); start it from a desktop session, or set DISPLAY to a running X display|-|-|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
  "a Wayland session with neither display|line:cannot open a window: no Wayland compositor runs (WAYLAND_DISPLAY is not set), and there is no X display (DISPLAY is not set); start it from a desktop session, or set DISPLAY or WAYLAND_DISPLAY to a running display|-|-|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland"
  "an X display that does not answer|line:cannot open a window: no X server answers at DISPLAY=\":$dead\"; start it from a desktop session, or set DISPLAY to a running X display|-|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$dead"
  "a Wayland compositor that does not answer|line:cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY=\"quelt-nowhere\"; start it from a desktop session, or set WAYLAND_DISPLAY to a running Wayland compositor|-|-|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quelt-nowhere"
  "Wayland asked for, a working X display, no compositor|line:cannot open a window: no Wayland compositor runs (WAYLAND_DISPLAY is not set); start it from a desktop session, or set WAYLAND_DISPLAY to a running Wayland compositor, or set QT_QPA_PLATFORM to xcb for the X display at DISPLAY=\":@LIVE@\"|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=wayland DISPLAY=:@LIVE@"
  # The X server hangs up on what it cannot read: before Qt's platform has connected, or after.
  "WAYLAND_DISPLAY naming an X server's socket|line:as the window opens, Qt's \"wayland\" platform says \"The Wayland connection broke ^^ cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY=\"/tmp/.X11-unix/X@LIVE@\"|x|-|-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=/tmp/.X11-unix/X@LIVE@"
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
  "80 MiB of address space|line:out of memory: Qt's \"xcb\" platform did not fit under the address-space limit (ulimit -v) of 80 MiB|x|-v 80|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "110 MiB of address space|memory|x|-v 110|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "150 MiB of address space|memory|x|-v 150|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "200 MiB of address space|memory|x|-v 200|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "300 MiB of address space|memory|x|-v 300|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "8 open files|line:the limit of open files (ulimit -n) is 8, $files|x|-n 8|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "12 open files|line:the limit of open files (ulimit -n) is 12, $files|x|-n 12|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "64 open files, the fewest|runs|x|-n 64|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "96 KiB of stack|line:the limit of the stack (ulimit -s) is 96 KiB, $stack|x|-s 96|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "64 KiB of stack|line:the limit of the stack (ulimit -s) is 64 KiB, $stack|x|-s 64|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "256 KiB of stack, the least|runs|x|-s 256|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
  "an 8-bit PseudoColor display|line:cannot open a window: the screen \"screen\" has 8-bit colour (DISPLAY=\":@PSEUDO@\"), $depth|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@PSEUDO@"
  "an 8-bit TrueColor display|line:cannot open a window: the screen \"screen\" has 8-bit colour (DISPLAY=\":@TRUECOLOUR@\"), $depth|x|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@TRUECOLOUR@"
  "an X server that wants a cookie, none given|line:cannot open a window: the X server at DISPLAY=\":@LOCKED@\" refused the connection (it says \"Authorization required, $refused|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LOCKED@ XAUTHORITY=@WORK@/none"
  "an X server that wants a cookie, a wrong one given|line:cannot open a window: the X server at DISPLAY=\":@LOCKED@\" refused the connection (it says \"Invalid MIT-MAGIC-COOKIE-1 key\")$refusal|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LOCKED@ XAUTHORITY=@WORK@/wrong.cookie"
  "an X server that wants a cookie, the right one given|runs|x|-|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LOCKED@ XAUTHORITY=@WORK@/right.cookie"
  "an X server with all the clients it takes|line:cannot open a window: the X server at DISPLAY=\":@FULL@\" refused the connection (it says \"Maximum number of clients reached\")$refusal|x|-|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:@FULL@"
  "a start stopped for 21 seconds and continued|runs|x|stop|-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:@LIVE@"
)

# The sanitizers reserve terabytes of address space: an address-space limit stops them first.
# (The libraries are read whole first: with pipefail, grep -q ending the pipe early would make
# ldd die of SIGPIPE now and then, and the build would pass for an unsanitized one.)
sanitized=
libraries=$(ldd "$game") || { echo "ldd cannot read $game" >&2; exit 1; }
if [[ $libraries == *libasan* ]]; then sanitized=1; fi

# Plays where the case runs, on the display numbered $2: waits for the window, presses
# "Continue" and then the black border stick at the board's top three times, each a refused
# press with its beep. Prints "ended" when the game ended meanwhile, "shown" when it still runs
# (and ends it), "no window" when none came.
# Whether standard error says "quelt: " and one of the texts in $1, separated by " ^^ ": where
# the outcome turns on a race between the game and a server, each way is named.
says() {
  local text=$1 way
  while [[ -n $text ]]; do
    way=${text%% ^^ *}
    grep -qF "quelt: $way" stderr && return 0
    [[ $text == *" ^^ "* ]] || return 1
    text=${text#* ^^ }
  done
  return 1
}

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
  IFS='|' read -r name expected needs limit environment <<< "$c"
  if [[ $needs == x && -z $live ]]; then
    echo "skipped: $name: needs$missing"
    continue
  fi
  if [[ -n $sanitized && ($limit == -v* || ($limit == -s* && $expected == runs)) ]]; then
    echo "skipped: $name: a sanitizer build cannot run under an address-space or stack limit"
    continue
  fi
  for placeholder in LIVE:$live PSEUDO:${pseudo:-} TRUECOLOUR:${truecolour:-} LOCKED:${locked:-} \
    FULL:${full:-} WORK:$work; do
    environment=${environment//@${placeholder%%:*}@/${placeholder#*:}}
    expected=${expected//@${placeholder%%:*}@/${placeholder#*:}}
  done
  # A case's words may hold escapes (\n, \e) that the environment must see as they stand for.
  read -ra raw <<< "$environment"
  words=()
  for w in "${raw[@]}"; do words+=("$(printf '%b' "$w")"); done
  rm -f core core.*
  (
    case $limit in
      -v*) ulimit -v $((${limit#-v } * 1024)) ;;
      -n* | -s*) ulimit "${limit% *}" "${limit#* }" ;;
    esac
    # A stopped start is the game's own process, as a debugger or Ctrl+Z would stop it.
    [[ $limit == stop ]] && exec env -u PULSE_SERVER "${words[@]}" XDG_RUNTIME_DIR="$work/run" "$game"
    exec env -u PULSE_SERVER "${words[@]}" XDG_RUNTIME_DIR="$work/run" timeout 60 "$game"
  ) > stdout 2> stderr < /dev/null &
  pid=$!
  if [[ $limit == stop ]]; then
    sleep 0.02
    kill -STOP "$pid"
    sleep 21
    kill -CONT "$pid"
  fi
  outcome=
  if [[ $expected == runs || $expected == memory ]]; then
    # On the display the game was given; the right cookie lets the presses into the locked one.
    display=$live
    for w in "${words[@]}"; do [[ $w == DISPLAY=:* ]] && display=${w#DISPLAY=:}; done
    outcome=$(XAUTHORITY=$work/right.cookie play "$pid" "$display")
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
  elif ! says "${expected#line:}"; then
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
