#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game itself as a Wayland client: it must ask the compositor for its window with the title
# "Quelt v1.00", the app id of its desktop entry (so Wayland desktops show its name and icon)
# and one fixed size, its content 347 wide with or without the frame Qt draws, and print nothing
# on standard error.
#
#   tools/wayland-session.sh bash tests/app/wayland_game_test.sh PATH_TO_QUELT
set -euo pipefail

if (($# != 1)) || [[ -z ${QUELT_WAYLAND_PROTOCOL_LOG:-} ]]; then
  echo "usage: tools/wayland-session.sh bash $0 PATH_TO_QUELT" >&2
  exit 2
fi
log=$QUELT_WAYLAND_PROTOCOL_LOG
errors=$log.game-stderr

"$1" 2> "$errors" < /dev/null &
game=$!
for _ in $(seq 100); do
  grep -q 'rq xdg_toplevel@[0-9]*\.set_app_id(' "$log" && break
  sleep 0.1
done
sleep 0.5 # the window's first frame
kill -TERM "$game" 2> /dev/null || true # it may have ended by itself; what it asked for tells
wait "$game" || true

# The newest top-level window's requests, the last value of each. Weston 10 logs
# "client 0x... rq ...", weston 14 "client 0x... (PID n) rq ...".
made='rq (xdg_surface@[0-9]+)\.get_toplevel\(new id (xdg_toplevel@[0-9]+)\)'
toplevel=$(grep -oE "$made" "$log" | tail -n1 || true)
if [[ ! $toplevel =~ ^$made$ ]]; then
  echo "FAIL: the log holds no top-level window the script can read" >&2
  exit 1
fi
surface=${BASH_REMATCH[1]}
toplevel=${BASH_REMATCH[2]}
requests=$(grep -oE "rq ($toplevel|$surface)\.set_[a-z_]*\(.*\)" "$log" | sed 's/^rq //')
echo "$requests"
last() { sed -n "s/^$1\.$2(\(.*\))\$/\1/p" <<< "$requests" | tail -n1; }
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
title=$(last "$toplevel" set_title)
app_id=$(last "$toplevel" set_app_id)
[[ $title == '"Quelt v1.00"' ]] ||
  fail "the window's title is ${title:-missing}, not \"Quelt v1.00\""
[[ $app_id == '"org.quelt.Quelt"' ]] ||
  fail "the window's app id is ${app_id:-missing}, not \"org.quelt.Quelt\""
# One fixed size: the least and the most the same, either the content (347 wide, the menu bar
# and 347 high), as Qt 6.4 sends it, or the content and the frame Qt draws around it, which is
# then the window geometry Qt itself gives the compositor, as Qt 6.8 does. The window suite
# (ui_window_tests) checks that frame against the window's own margins.
min=$(last "$toplevel" set_min_size)
max=$(last "$toplevel" set_max_size)
geometry=$(last "$surface" set_window_geometry)
size='^([0-9]+), ([0-9]+)$'
if [[ ! $min =~ $size ]]; then
  fail "the window's least size is malformed or missing: '$min'"
elif [[ $max != "$min" ]]; then
  fail "the window's least size ($min) and most size (${max:-missing}) differ: it can be resized"
else
  width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
  if ((width == 347 && height > 347)); then
    : # the content alone
  elif [[ ! $geometry =~ ^-?[0-9]+,\ -?[0-9]+,\ ([0-9]+),\ ([0-9]+)$ ]]; then
    fail "the window is fixed at $min, not 347 wide, and its window geometry is malformed" \
      "or missing: '$geometry'"
  elif ((BASH_REMATCH[1] != width || BASH_REMATCH[2] != height)) ||
    ((width < 347 || height <= 347)); then
    fail "the window is fixed at $min: neither the content (347 by more than 347) nor its" \
      "window geometry ($geometry)"
  fi
fi
if [[ -s $errors ]]; then
  echo "FAIL: the game printed on standard error:" >&2
  sed 's/^/  stderr: /' "$errors" >&2
  failed=1
fi
exit "$failed"
