#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game's window on a Wayland compositor that draws no title bars (headless weston), under
# each name the toolkit's Wayland platform goes by and with its connection handed over as a
# socket (WAYLAND_SOCKET, no WAYLAND_DISPLAY): it must draw its own title bar, the toolkit none
# (no frame around it). The compositor is asked on the toolkit's own connection from Qt 6.5, so
# it sees one connection made during each start; before, on a second connection of the game's own,
# which a handed socket cannot give: then there is no second.
#
#   tools/wayland-session.sh bash tests/app/title_bar_platforms_test.sh PATH_TO_TITLE_BAR_SHOW
set -euo pipefail

if (($# != 1)) || [[ -z ${QUELT_WAYLAND_PROTOCOL_LOG:-} ]]; then
  echo "usage: tools/wayland-session.sh bash $0 PATH_TO_TITLE_BAR_SHOW" >&2
  exit 2
fi
show=$1 log=$QUELT_WAYLAND_PROTOCOL_LOG
failed=0

# The compositor's own clients (its shell and keyboard) start with it: the checks begin once its
# log has stood still for half a second, at most ten, so that theirs are made.
size=-1
for _ in $(seq 20); do
  [[ $(wc -c < "$log") != "$size" ]] || break
  size=$(wc -c < "$log")
  sleep 0.5
done

# Runs the window under the platform $1, its socket handed over where $2 is "handed", and checks
# what it prints and how many clients spoke to the compositor meanwhile.
check() {
  local platform=$1 how=$2 start output clients expected=1
  start=$(($(wc -c < "$log") + 1))
  if [[ $how == handed ]]; then
    output=$(QT_QPA_PLATFORM=$platform python3 -c '
import os, socket, subprocess, sys
path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.pop("WAYLAND_DISPLAY"))
connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
connection.connect(path)
fd = connection.fileno()
os.environ["WAYLAND_SOCKET"] = str(fd)
sys.exit(subprocess.run(sys.argv[1:], pass_fds=[fd]).returncode)' "$show" 2>&1) || true
  else
    output=$(QT_QPA_PLATFORM=$platform "$show" 2>&1) || true
  fi
  sleep 0.2 # the compositor's log of the last requests
  # The connections made meanwhile: each asks first for the compositor's globals. The
  # compositor's own clients (its shell's panel) keep speaking, but made theirs before.
  clients=$(tail -c +"$start" "$log" | grep -E 'rq wl_display@1\.get_registry\(' |
    grep -oE 'client 0x[0-9a-f]+' | sort -u | wc -l)
  echo "$platform, $how: $output; connections made: $clients"
  if [[ ! $output =~ ^qt=([0-9]+)\.([0-9]+)\.[0-9]+\ (.*)$ ]]; then
    echo "FAIL: $platform, $how: the window printed no line the test can read: $output" >&2
    failed=1
    return
  fi
  ((BASH_REMATCH[1] > 6 || BASH_REMATCH[2] >= 5)) || [[ $how == handed ]] || expected=2
  if [[ ${BASH_REMATCH[3]} != "platform=$platform own-bar=1 frame=0,0,0,0" ]]; then
    echo "FAIL: $platform, $how: not the window's own title bar alone: $output" >&2
    failed=1
  fi
  if ((clients != expected)); then
    echo "FAIL: $platform, $how: $clients connections to the compositor, not $expected" >&2
    failed=1
  fi
}

for platform in wayland wayland-egl; do
  check "$platform" display
  check "$platform" handed
done
exit "$failed"
