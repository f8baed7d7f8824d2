#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game itself as a Wayland client: it must ask the compositor for its window with the title
# "Quelt v1.00", the app id of its desktop entry (so Wayland desktops show its name and icon)
# and one fixed size, 347 wide, and print nothing on standard error.
#
#   tools/wayland-session.sh bash tests/ui/wayland_game_test.sh PATH_TO_QUELT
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
kill -TERM "$game"
wait "$game" || true

requests=$(grep -o 'rq xdg_toplevel@[0-9]*\.set_[a-z_]*(.*)' "$log" | sed 's/^rq xdg_toplevel@[0-9]*\.//')
echo "$requests"
failed=0
for expected in 'set_title("Quelt v1.00")' 'set_app_id("org.quelt.Quelt")'; do
  if ! grep -qxF "$expected" <<< "$requests"; then
    echo "FAIL: the window did not ask for $expected" >&2
    failed=1
  fi
done
min=$(sed -n 's/^set_min_size(\(.*\))$/\1/p' <<< "$requests")
max=$(sed -n 's/^set_max_size(\(.*\))$/\1/p' <<< "$requests")
if [[ -z $min || $min != "$max" || $min != 347,* || ${min#347, } -le 347 ]]; then
  echo "FAIL: the window did not ask for one fixed size 347 by more than 347 (least $min, most $max)" >&2
  failed=1
fi
if [[ -s $errors ]]; then
  echo "FAIL: the game printed on standard error:" >&2
  sed 's/^/  stderr: /' "$errors" >&2
  failed=1
fi
exit "$failed"
