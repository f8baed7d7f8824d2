# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# What the desktop suites share, sourced by them: a private runtime directory, private D-Bus
# buses, the processes they start and their end, the game as a client, and failing.
#
# A suite calls `needs COMPOSITOR...` first (it skips, status 77, naming what is missing) and
# `requires TOOL...` (a missing tool fails it), then `start_buses`; it names each process it starts with `started PID`. Everything it started is
# ended and the runtime directory removed when it exits. The compositors' and the buses' output
# goes to files in the runtime directory, shown only when the suite fails.

kSkip=77
failed=0
pids=()
runtime=$(mktemp -d "${TMPDIR:-/tmp}/quelt-desktop.XXXXXX")
chmod 0700 "$runtime"
mkdir -p "$runtime/home"
export XDG_RUNTIME_DIR=$runtime HOME=$runtime/home XDG_CONFIG_HOME=$runtime/home/.config \
  XDG_DATA_HOME=$runtime/home/.local/share XDG_CACHE_HOME=$runtime/home/.cache \
  GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM \
  XDG_CURRENT_DESKTOP XDG_SESSION_TYPE

# A check run in a command substitution fails in a subshell: the mark in the runtime directory
# carries its failure to the suite's end.
fail() {
  echo "FAIL: $*" >&2
  failed=1
  : > "$runtime/failed"
}

finish() {
  local pid
  [[ ! -e $runtime/failed ]] || failed=1
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2> /dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2> /dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  if ((failed)); then
    for log in "$runtime"/*.log; do
      [[ -s $log ]] || continue
      echo "--- the last lines of $(basename "$log"):" >&2
      tail -n 15 "$log" >&2
    done
  fi
  rm -rf "$runtime"
  ((!failed)) || exit 1
}
trap finish EXIT

started() { pids+=("$1"); }

# Starts a program ($2...) in the background, its output, and how it ended, in
# $runtime/$1.log: a compositor that crashes on its way out (GNOME Shell 43 headless does, on
# SIGTERM) leaves no core and says nothing on the suite's output.
start_logged() {
  local log=$runtime/$1.log
  shift
  (
    ulimit -c 0
    "$@" &
    child=$!
    trap 'kill -TERM "$child" 2> /dev/null' TERM
    wait "$child" || wait "$child"
  ) > "$log" 2>&1 &
  started $!
}

missing() {
  for program in "$@"; do
    command -v "$program" > /dev/null || echo "$program"
  done
}
needs() {
  local absent
  absent=$(missing "$@")
  if [[ -n $absent ]]; then
    echo "SKIP: the desktop is not installed:" $absent >&2
    exit "$kSkip"
  fi
}
requires() {
  local absent
  absent=$(missing "$@")
  if [[ -n $absent ]]; then
    fail "the suite's tools are not installed:" $absent
    exit 1
  fi
}

# Waits up to $1 seconds for the command that follows to succeed.
# Counted by the clock, not by tries: a command that is slow to fail does not stretch the wait.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" > /dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# A session bus and a system bus of the suite's own: the desktops' compositors ask the system bus
# for the seat, the accounts and the locale, and quit where none answers.
start_buses() {
  cat > "$runtime/system-bus.conf" << CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$runtime/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
CONF
  start_logged system-bus dbus-daemon --nofork --config-file="$runtime/system-bus.conf"
  start_logged session-bus dbus-daemon --nofork --session \
    --address="unix:path=$runtime/session-bus"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$runtime/system-bus
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/session-bus
  if ! wait_for 10 test -S "$runtime/system-bus" || ! wait_for 10 test -S "$runtime/session-bus"
  then
    fail "the private D-Bus buses did not start"
    exit 1
  fi
}

# Starts the game ($1) as a client, natively on the Wayland socket $2, or on the X11 display $2
# when $2 begins with ':'. Sets $game to its process. On Wayland libwayland writes the client's
# side of the protocol to its standard error too (WAYLAND_DEBUG=client): `game_protocol` prints
# those lines and `game_errors` the rest, what the game itself printed.
start_game() {
  if [[ $2 == :* ]]; then
    DISPLAY=$2 QT_QPA_PLATFORM=xcb "$1" 2> "$runtime/game-stderr" < /dev/null &
  else
    WAYLAND_DISPLAY=$2 QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$1" \
      2> "$runtime/game-stderr" < /dev/null &
  fi
  game=$!
  started "$game"
}
# A line begins with its time, and, with libwayland 1.23 (Debian 13), the queue it was read on;
# libwayland 1.21 (Debian 12) names an object "xdg_toplevel@35", 1.23 "xdg_toplevel#35".
kProtocolLine='^\[ *[0-9]+\.[0-9]+\] '
kProtocolQueue='(\{[^}]*\} +)?'
kObject='[@#][0-9]+'
game_protocol() { grep -E "$kProtocolLine" "$runtime/game-stderr" || true; }
game_errors() { grep -vE "$kProtocolLine" "$runtime/game-stderr" || true; }

# Fails where the game has ended by itself or printed anything beyond its protocol log.
game_still_quiet() {
  local errors
  kill -0 "$game" 2> /dev/null || fail "the game ended by itself"
  errors=$(game_errors)
  if [[ -n $errors ]]; then
    fail "the game printed on standard error:"
    sed 's/^/  stderr: /' <<< "$errors" >&2
  fi
}

kTitle='Quelt v1.00'

# The game's own requests for its newest top-level Wayland window: prints "WIDTH HEIGHT", the
# one size it fixed (its least and most sizes the same), and fails where the title is not the
# game's, no size is fixed, or the game asked to be maximised, filled the screen or resized.
check_protocol() {
  local protocol made toplevel requests min max title
  protocol=$(game_protocol)
  made="-> xdg_surface$kObject\\.get_toplevel\\(new id (xdg_toplevel$kObject)\\)"
  toplevel=$(grep -oE -e "$made" <<< "$protocol" | tail -n1 || true)
  if [[ ! $toplevel =~ $made ]]; then
    fail "the game's protocol log holds no top-level window the suite can read"
    return
  fi
  toplevel=${BASH_REMATCH[1]}
  requests=$(grep -oE -- "-> $toplevel\.[a-z_]+\(.*\)" <<< "$protocol" | sed 's/^-> [^.]*\.//')
  last() { sed -n "s/^$1(\(.*\))\$/\1/p" <<< "$requests" | tail -n1; }
  title=$(last set_title) min=$(last set_min_size) max=$(last set_max_size)
  [[ $title == "\"$kTitle\"" ]] || fail "the window's title is ${title:-missing}, not \"$kTitle\""
  if [[ ! $min =~ ^([0-9]+),\ ([0-9]+)$ ]] || [[ $max != "$min" ]]; then
    fail "the window's least size (${min:-missing}) and most size (${max:-missing}) differ:" \
      "it can be resized"
  else
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
  fi
  local asked
  asked=$(grep -oE '^(set_maximized|set_fullscreen|resize)\(' <<< "$requests" | sort -u | tr -d '(' |
    tr '\n' ' ' || true)
  [[ -z $asked ]] || fail "the game asked the compositor for: $asked"
}

# The game's X11 window on display $1: prints its id, or fails where there is not exactly one.
# The game's own (its _NET_WM_PID): mutter 44 on draws X11 title bars in windows of another
# client that carry the same title.
x11_window() {
  local ids
  ids=$(DISPLAY=$1 xdotool search --all --onlyvisible --pid "$game" \
    --name "^${kTitle//./\\.}\$" 2> /dev/null || true)
  if (($(wc -w <<< "$ids") != 1)); then
    fail "the display shows $(wc -w <<< "$ids") windows titled \"$kTitle\", not one"
    return
  fi
  echo "$ids"
}

# What the window $2 on display $1 tells the window manager and what the window manager allows
# it: one fixed size (WM_NORMAL_HINTS, printed as "WIDTH HEIGHT", checked against the window's
# own), and no maximise or resize among _NET_WM_ALLOWED_ACTIONS. KWin 6 offers any window
# _NET_WM_ACTION_FULLSCREEN, its fixed size or not (KWin 5 did not): a request to fill the
# screen, `x11_fullscreen`, shows whether the window takes it.
check_x11_window() {
  local hints min max actions size
  hints=$(DISPLAY=$1 xprop -id "$2" WM_NORMAL_HINTS)
  min=$(sed -n 's/.*program specified minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<< "$hints")
  max=$(sed -n 's/.*program specified maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<< "$hints")
  if [[ -z $min || $max != "$min" ]]; then
    fail "the window's WM_NORMAL_HINTS fix no one size: least '$min', most '$max'"
  fi
  size=$(x11_geometry "$1" "$2" | cut -d' ' -f3-)
  [[ "${min/ by / }" == "$size" ]] || fail "the window is $size, not its fixed size $min"
  echo "$size"
  actions=$(DISPLAY=$1 xprop -id "$2" _NET_WM_ALLOWED_ACTIONS)
  [[ $actions == *_NET_WM_ACTION_CLOSE* ]] ||
    fail "the window manager tells no allowed actions the suite can read: $actions"
  for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    [[ $actions != *_NET_WM_ACTION_$action* ]] ||
      fail "the window manager allows the window _NET_WM_ACTION_$action"
  done
}

# The X11 window's place on the screen and size: "X Y WIDTH HEIGHT".
x11_geometry() {
  DISPLAY=$1 xwininfo -id "$2" | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
    END {print x, y, w, h}'
}

# Asks the window manager to maximise the window, as a pager or a keyboard shortcut does
# (_NET_WM_STATE), and says whether the window kept its place and size and is not maximised.
x11_maximise() { x11_ask "$1" "$2" maximise maximized_vert,maximized_horz MAXIMIZED; }
# The same with a request to fill the screen.
x11_fullscreen() { x11_ask "$1" "$2" fullscreen fullscreen FULLSCREEN; }
# Asks for the states $4 by the name $3, and fails where the window took one named $5.
x11_ask() {
  local before after state
  before=$(x11_geometry "$1" "$2")
  DISPLAY=$1 wmctrl -i -r "$2" -b "add,$4"
  sleep 1.5
  after=$(x11_geometry "$1" "$2")
  state=$(DISPLAY=$1 xprop -id "$2" _NET_WM_STATE)
  [[ $state == *"_NET_WM_STATE(ATOM) ="* ]] ||
    fail "the window tells no state the suite can read: $state"
  echo "X11 $3 request (_NET_WM_STATE): the window was at $before, is at $after"
  [[ $after == "$before" ]] || fail "a $3 request moved or resized the window"
  [[ $state != *_NET_WM_STATE_$5* ]] || fail "a $3 request left the window in it: $state"
}
