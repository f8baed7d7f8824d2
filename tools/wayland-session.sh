#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Runs a command as a Wayland client of its own headless compositor, then stops the compositor.
#
#   tools/wayland-session.sh COMMAND [ARGUMENT...]
#
# The compositor is Debian's weston with its headless backend, on a socket in a private runtime
# directory (mode 0700) that is removed afterwards, so sessions running side by side never meet.
# The command runs with XDG_RUNTIME_DIR and WAYLAND_DISPLAY pointing at it, QT_QPA_PLATFORM=wayland
# and no DISPLAY. The compositor logs every protocol request its clients make to the file named
# by QUELT_WAYLAND_PROTOCOL_LOG, where a test can read what the window asked for. Exits with the
# command's status.
#
# Debian 12's Qt Wayland client (6.4) has a race between its event thread and the main thread
# that now and then aborts a client in libwayland with "wl_proxy_unref: Assertion `proxy->refcount
# > 0' failed" (fixed in later Qt releases). It is not the game's: a command that dies of exactly
# that is said to have done so, in one line, and run once more; any other failure stands.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
if ! command -v weston > /dev/null; then
  echo "weston is not installed (tools/install-deps.sh installs it)" >&2
  exit 2
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/quelt-wayland.XXXXXX")
chmod 0700 "$runtime"
socket=quelt-wayland-0
log=$runtime/weston.log

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --no-config \
  --idle-time=0 --width=1024 --height=768 --log="$log" --logger-scopes=log,proto &
weston_pid=$!

stop() {
  kill -TERM "$weston_pid" 2> /dev/null || true
  wait "$weston_pid" 2> /dev/null || true
  rm -rf "$runtime"
}
trap stop EXIT

for _ in $(seq 100); do
  [[ -S $runtime/$socket ]] && break
  if ! kill -0 "$weston_pid" 2> /dev/null; then break; fi
  sleep 0.1
done
if [[ ! -S $runtime/$socket ]]; then
  echo "weston did not open its socket $runtime/$socket" >&2
  tail -20 "$log" >&2 || true
  exit 1
fi

errors=$runtime/client-errors
known_race="wl_proxy_unref: Assertion \`proxy->refcount > 0' failed"
run() {
  # The command's standard error goes on to ours and into $errors.
  set +e
  { env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    QUELT_WAYLAND_PROTOCOL_LOG="$log" "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2; } 3>&1
  status=${PIPESTATUS[0]}
  set -e
}
run "$@"
if ((status != 0)) && grep -qF "$known_race" "$errors"; then
  echo "wayland-session: the Qt Wayland client's known race aborted $1; running it once more" >&2
  run "$@"
fi
exit "$status"
