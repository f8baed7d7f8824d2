#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The desktop servers the window's suites share: one of each per ctest run, started by a fixture
# test before the suites that need it and stopped by another after them (tests/CMakeLists.txt).
#
#   tools/test-server.sh start SERVER DIR [--protocol-log]
#   tools/test-server.sh stop SERVER DIR
#   tools/test-server.sh run DIR SERVER... -- COMMAND [ARGUMENT...]
#
# SERVER is x11 (Xvfb, 1280x1280 at 24 bits, on a display number it picks itself) or wayland
# (Debian's weston with its headless backend, 1024x768). Each runs in a private folder
# DIR/SERVER (mode 0700) with its socket and its log, and "start" writes where it is to
# DIR/SERVER.env: DISPLAY; WAYLAND_DISPLAY and XDG_RUNTIME_DIR. "run" sets those for the
# command and fails loudly where a server's file is missing; "stop" ends the server and removes
# its folder (Xvfb, asked to end, removes its lock and socket from /tmp, where X keeps them).
# --protocol-log has weston log every request its clients make, to the file named by
# QUELT_WAYLAND_PROTOCOL_LOG.
#
# Debian 12's Qt Wayland client (6.4) has a race between its event thread and the main thread
# that now and then aborts a client in libwayland with "wl_proxy_unref: Assertion `proxy->refcount
# > 0' failed" (fixed in later Qt releases). It is not the game's: under "run ... wayland" a
# command that dies of exactly that is said to have done so, in one line, and run once more.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop x11|wayland DIR | run DIR SERVER... -- COMMAND..." >&2
  exit 2
}
server_name() { [[ $1 =~ ^(x11|wayland)$ ]] || usage; }

# Waits up to ten seconds for the check "$@" to pass while the process $pid lives (an ended
# server is no longer ours to wait for: it may stay a zombie until the system reaps it).
wait_for() {
  for _ in $(seq 100); do
    "$@" && return 0
    [[ $(ps -o stat= -p "$pid") == [^Z]* ]] || return 1
    sleep 0.1
  done
  return 1
}

start() {
  local server=$1 dir=$2 logged=${3:-}
  stop "$server" "$dir" # what a run that was killed outright may have left
  local home=$dir/$server
  mkdir -p "$dir"
  mkdir -m 0700 "$home"
  local env=()
  # Each server runs in a session of its own, its output in its log, so that the test that
  # starts it can end while it runs on.
  case $server in
    x11)
      setsid Xvfb -displayfd 3 -screen 0 1280x1280x24 -nolisten tcp -noreset \
        3> "$home/display" > "$home/log" 2>&1 < /dev/null &
      pid=$!
      display_written() { [[ $(head -1 "$home/display") =~ ^[0-9]+$ ]]; }
      wait_for display_written || fail "$server" "$home/log" "Xvfb wrote no display number"
      env=("DISPLAY=:$(head -1 "$home/display")")
      ;;
    wayland)
      local scopes=log
      if [[ $logged == --protocol-log ]]; then
        scopes=log,proto
        env+=("QUELT_WAYLAND_PROTOCOL_LOG=$home/weston.log")
      fi
      XDG_RUNTIME_DIR=$home setsid weston --backend=headless-backend.so --socket=wayland-0 \
        --no-config --idle-time=0 --width=1024 --height=768 --log="$home/weston.log" \
        --logger-scopes="$scopes" > "$home/log" 2>&1 < /dev/null &
      pid=$!
      wait_for test -S "$home/wayland-0" ||
        fail "$server" "$home/weston.log" "weston opened no socket"
      env+=("XDG_RUNTIME_DIR=$home" "WAYLAND_DISPLAY=wayland-0")
      ;;
  esac
  echo "$pid" > "$dir/$server.pid"
  printf '%s\n' "${env[@]}" > "$dir/$server.env"
  echo "started $server (process $pid): ${env[*]}"
}

# Says why the server did not start, with the end of its log, stops what started and fails.
fail() {
  echo "test-server: $3" >&2
  tail -20 "$2" >&2 || true
  kill -KILL "$pid" 2> /dev/null || true
  rm -rf "${2%/*}"
  exit 1
}

stop() {
  local server=$1 dir=$2 pid=
  [[ -f $dir/$server.pid ]] && pid=$(< "$dir/$server.pid")
  # Only the server itself, asked to end (an X server then removes its socket and lock), and
  # after ten seconds killed.
  if [[ $pid =~ ^[0-9]+$ ]] && [[ $(ps -o comm= -p "$pid") =~ ^(Xvfb|weston)$ ]]; then
    kill -TERM "$pid" 2> /dev/null || true
    wait_for false || kill -KILL "$pid" 2> /dev/null || true
    echo "stopped $server (process $pid)"
  fi
  rm -rf "${dir:?}/$server" "$dir/$server.pid" "$dir/$server.env"
}

run() {
  local dir=$1 wayland= server line
  shift
  while (($# > 0)) && [[ $1 != -- ]]; do
    server_name "$1"
    [[ $1 == wayland ]] && wayland=1
    [[ -f $dir/$1.env ]] || {
      echo "test-server: no $1 server runs for $dir (its fixture test starts it)" >&2
      exit 1
    }
    while IFS= read -r line; do export "${line?}"; done < "$dir/$1.env"
    shift
  done
  (($# > 1)) || usage
  shift
  [[ -n $wayland ]] || exec "$@"

  local errors status known_race="wl_proxy_unref: Assertion \`proxy->refcount > 0' failed"
  errors=$(mktemp)
  trap 'rm -f "$errors"' EXIT
  for attempt in 1 2; do
    # The command's standard error goes on to ours and into $errors.
    set +e
    { "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2; } 3>&1
    status=${PIPESTATUS[0]}
    set -e
    ((status != 0 && attempt == 1)) && grep -qF "$known_race" "$errors" || break
    echo "test-server: the Qt Wayland client's known race aborted $1; running it once more" >&2
  done
  exit "$status"
}

(($# >= 3)) || usage
case $1 in
  start) server_name "$2" && start "${@:2}" ;;
  stop) server_name "$2" && stop "$2" "$3" ;;
  run) run "${@:2}" ;;
  *) usage ;;
esac
