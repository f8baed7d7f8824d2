#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game on KDE: KWin headless on a virtual screen, with the game a native Wayland client of
# it (wayland) or an X11 client of its Xwayland (x11). KWin draws the title bar either way.
# Checked from the compositor's side (KWin's own view of the window through a script, the
# protocol the game spoke, the window manager's properties): the window shows with its title and
# one fixed size, KWin offers neither maximise nor resizing, and a maximise asked of KWin, by a
# script and by its shortcut's action, leaves the window's size and place as they were.
#
#   bash tests/desktops/kde_test.sh wayland|x11 PATH_TO_QUELT
set -euo pipefail

if (($# != 2)) || [[ $1 != wayland && $1 != x11 ]]; then
  echo "usage: $0 wayland|x11 PATH_TO_QUELT" >&2
  exit 2
fi
mode=$1 quelt=$2
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"
needs kwin_wayland
[[ $mode == wayland ]] || needs Xwayland
requires dbus-daemon gdbus
[[ $mode == wayland ]] || requires xdotool xprop xwininfo wmctrl
start_buses

# Debian's kwin_wayland carries a file capability, which a container refuses to run as root;
# a copy of it carries none.
cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland"
# KWin's first client tells the suite KWin's X11 display.
cat > "$runtime/tell-display" << SCRIPT
#!/bin/sh
echo "\${DISPLAY:-} \${XAUTHORITY:-}" > "$runtime/display.new"
mv "$runtime/display.new" "$runtime/display"
SCRIPT
chmod +x "$runtime/tell-display"
socket='quelt-kde'
kwin_args=(--virtual --width 1024 --height 768 --socket "$socket" --no-lockscreen
  --no-global-shortcuts --no-kactivities)
[[ $mode == wayland ]] || kwin_args+=(--xwayland)
QT_LOGGING_RULES='kwin_scripting=true' start_logged kwin "$runtime/kwin_wayland" \
  "${kwin_args[@]}" "$runtime/tell-display"
if ! wait_for 60 test -s "$runtime/display"; then
  fail "KWin did not start"
  exit 1
fi

# Runs JavaScript in KWin as the script $1 and prints what it prints, each line begun "$1:".
kwin() {
  local name id
  name=$(mktemp "$runtime/script-XXXXXX")
  name=${name##*/}
  printf '%s\n' "${1//print(/print(\"$name:\", }" > "$runtime/$name.js"
  id=$(gdbus call --session -d org.kde.KWin -o /Scripting \
    -m org.kde.kwin.Scripting.loadScript "$runtime/$name.js" "$name" 2>&1) || true
  if [[ ! $id =~ ^\(([0-9]+),\)$ ]]; then
    echo "KWin loaded no script: $id" >&2
    return 1
  fi
  # KWin 6 puts the script at /Scripting/ScriptN, KWin 5 at /N.
  id=${BASH_REMATCH[1]}
  gdbus call --session -d org.kde.KWin -o "/Scripting/Script$id" -m org.kde.kwin.Script.run \
    > /dev/null 2>&1 ||
    gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run > /dev/null || true
  wait_for 10 grep -aq "^js: $name: " "$runtime/kwin.log" || true
  sed -n "s/^js: $name: //p" "$runtime/kwin.log"
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript \
    "$name" > /dev/null || true
}

# KWin's view of the game's window: "X Y WIDTH HEIGHT BUFFER_WIDTH BUFFER_HEIGHT maximizable
# resizable", the first four its frame on the screen; a Wayland window's buffer is its content.
# KWin 6 lists its windows with windowList(), KWin 5 with clientList().
window='(workspace.windowList ? workspace.windowList() : workspace.clientList())
  .filter(c => c.caption === "Quelt v1.00")'
view() {
  kwin "const cs = $window;
    if (cs.length !== 1) print(cs.length + ' windows');
    else { const c = cs[0], f = c.frameGeometry, b = c.bufferGeometry;
      print([f.x, f.y, f.width, f.height, b.width, b.height, c.maximizable,
        c.resizeable].join(' ')); }"
}
# shellcheck disable=SC2317 # called through wait_for
shown() { [[ $(view 2> /dev/null) =~ ^[0-9]+\ [0-9]+\ [1-9] ]]; }
placed() { view | awk '{print $1, $2, $3, $4}'; }

if [[ $mode == x11 ]]; then
  read -r display XAUTHORITY < "$runtime/display" || true
  [[ ${display:-} == :* ]] || fail "KWin started no Xwayland display the suite can read"
  [[ -n ${XAUTHORITY:-} ]] && export XAUTHORITY
  start_game "$quelt" "$display"
else
  start_game "$quelt" "$socket"
fi
if ! wait_for 20 shown; then
  fail "KWin shows no window titled \"$kTitle\" ($(view))"
  exit 1
fi
sleep 1 # its first frames

read -r x y width height buffer_width buffer_height maximizable resizable _ <<< "$(view)" || true
echo "KWin shows \"$kTitle\" at $x, $y, $width by $height; maximizable: $maximizable," \
  "resizable: $resizable"
[[ $maximizable == false ]] || fail "KWin can maximise the window"
[[ $resizable == false ]] || fail "KWin can resize the window"

if [[ $mode == wayland ]]; then
  size=$(check_protocol)
  echo "the game fixed its size at ${size:-nothing}"
  # KWin draws the title bar: the game asked it to, and draws no frame of its own.
  decorated="zxdg_toplevel_decoration_v1$kObject\\.configure\\(2\\)"
  game_protocol | grep -qE "$kProtocolLine$kProtocolQueue$decorated" ||
    fail "KWin did not take on the window's title bar (no server-side decoration)"
  [[ $size == "$buffer_width $buffer_height" ]] ||
    fail "KWin's window is $buffer_width by $buffer_height, not the size the game fixed" \
      "(${size:-none})"
else
  wid=$(x11_window "$display")
  size=$(check_x11_window "$display" "$wid")
  echo "the X11 window is ${size:-of no size} on $display"
fi
read -r fixed_width fixed_height <<< "${size:-0 0}"
((fixed_width == 347 && fixed_height > 347)) ||
  fail "the window is ${size:-of no size}, not 347 wide and taller than 347"

# KWin maximises the window: as a script asks it, and as its keyboard shortcut does.
before=$(placed)
[[ $(kwin "$window.forEach(c => c.setMaximize(true, true)); print('asked');") == asked ]] ||
  fail "KWin's script did not ask to maximise the window"
sleep 1
[[ $(kwin "const w = ${window}[0];
  if ('activeWindow' in workspace) workspace.activeWindow = w; else workspace.activeClient = w;
  workspace.slotWindowMaximize();
  print('asked');") == asked ]] || fail "KWin's script did not maximise the active window"
sleep 1.5
after=$(placed)
echo "maximise from KWin: before $before, after $after"
[[ $after == "$before" ]] || fail "maximising from KWin changed the window"

if [[ $mode == x11 ]]; then
  x11_maximise "$display" "$wid"
  x11_fullscreen "$display" "$wid"
else
  check_protocol > /dev/null
fi

game_still_quiet
exit "$failed"
