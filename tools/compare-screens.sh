#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Holds the window of two builds side by side, pixel for pixel: every state that
# tests/window/screens.cpp reaches, grabbed with its menu bar from an X server (Xvfb) at each
# scale factor, from BUILD1's and BUILD2's window_screens.
#
#   tools/compare-screens.sh BUILD1 BUILD2 [SCALE...]   (scales 1 1.5 2 unless given)
#
# Prints the differing pixels of each state at each scale and exits 1 if any differ. With
# QUELT_SCREENS_KEEP=DIR the pictures stay in DIR/SCALE/{1,2}/.
set -euo pipefail
(($# >= 2)) || { echo "usage: $0 BUILD1 BUILD2 [SCALE...]" >&2; exit 2; }
first=$1 second=$2
shift 2
scales=("$@")
((${#scales[@]} > 0)) || scales=(1 1.5 2)
for build in "$first" "$second"; do
  [[ -x $build/tests/window/window_screens ]] ||
    { echo "$build/tests/window/window_screens is missing: build it first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-screens.XXXXXX")
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2> /dev/null && wait "$xvfb" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for every run, on a display it chooses itself.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 display < "$work/display" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
status=0
for scale in "${scales[@]}"; do
  for i in 1 2; do
    build=$first
    ((i == 2)) && build=$second
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
      "$build/tests/window/window_screens" save "$work/$scale/$i"
  done
  echo "scale $scale:"
  QT_QPA_PLATFORM=offscreen "$first/tests/window/window_screens" compare "$work/$scale/1" "$work/$scale/2" \
    > "$work/compared" || status=1
  sed 's/^/  /' "$work/compared"
done
if [[ -n ${QUELT_SCREENS_KEEP:-} ]]; then
  mkdir -p "$QUELT_SCREENS_KEEP"
  cp -r "$work"/[0-9]* "$QUELT_SCREENS_KEEP"/
fi
exit "$status"
