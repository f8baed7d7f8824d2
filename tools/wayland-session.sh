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

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  QUELT_WAYLAND_PROTOCOL_LOG="$log" "$@" || status=$?
exit "$status"
