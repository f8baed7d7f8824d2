#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The game on GNOME: GNOME Shell headless on a virtual monitor, with the game a native Wayland
# client of it (wayland) or an X11 client of its Xwayland (x11). The shell draws no title bar for
# Wayland clients, so there the game draws its own. Checked from the compositor's side (the shell's
# own view of the window and its screenshots, the protocol the game spoke, the window manager's
# properties): the window shows with its title and one fixed size and offers neither maximise nor
# resizing, and a maximise asked of the window manager, a press on the edge and a double click on
# the title bar leave its size and place as they were. On Wayland the game's own title bar is
# grabbed active, inactive and with the pointer on close (they differ, the last in the button
# alone), a right-click opens its window menu, whose Minimise minimises and whose Move, pressed and
# dragged, moves the window, and its minimise and close buttons work. With a third argument the
# window is also saved as a PNG screenshot there, and the grabs of the title bar beside it.
#
#   bash tests/desktops/gnome_test.sh wayland|x11 PATH_TO_QUELT [SCREENSHOT.png]
set -euo pipefail

if (($# < 2)) || [[ $1 != wayland && $1 != x11 ]]; then
  echo "usage: $0 wayland|x11 PATH_TO_QUELT [SCREENSHOT.png]" >&2
  exit 2
fi
mode=$1 quelt=$2 screenshot=${3:-}
# shellcheck source=tests/desktops/session.sh
. "$(dirname "$0")/session.sh"
needs gnome-shell
[[ $mode == wayland ]] || needs Xwayland
requires dbus-daemon gdbus
[[ $mode == wayland ]] || requires xdotool xprop xwininfo wmctrl
start_buses

# Unsafe mode opens the shell's JavaScript and screenshots to the suite.
socket='quelt-gnome'
shell_args=(--headless --wayland --wayland-display "$socket" --virtual-monitor 1024x768
  --sm-disable --unsafe-mode)
[[ $mode == x11 ]] || shell_args+=(--no-x11)
start_logged gnome-shell gnome-shell "${shell_args[@]}"

# Runs JavaScript in the shell and prints the string it comes to. gdbus reads its arguments as
# GVariant text: the code goes as a quoted string, on one line.
shell() {
  local code=${1//$'\n'/ } reply
  code=${code//\\/\\\\}
  code=${code//\'/\\\'}
  reply=$(gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.gnome.Shell.Eval "'$code'" 2>&1) || return 1
  if [[ ! $reply =~ ^\(true,\ \'\"(.*)\"\'\)$ ]]; then
    echo "GNOME Shell's JavaScript: $reply" >&2
    return 1
  fi
  echo "${BASH_REMATCH[1]}"
}
if ! wait_for 60 shell '"ready"' 2> /dev/null; then
  fail "GNOME Shell did not start, or does not answer its JavaScript in unsafe mode"
  exit 1
fi
# The shell starts in its overview, and may show it again once its start is over; the desktop
# itself is where the game shows.
# The shell's own modules: its D-Bus code's Main (GNOME Shell 45 on gives its modules no
# imports.ui), or imports.ui.main where that is missing.
overview='(typeof Main === "object" ? Main : imports.ui.main).overview'
leave_overview() {
  wait_for 30 shell "$overview.hide();
    $overview.visible || $overview.animationInProgress ? null : 'gone'" ||
    fail "the shell's overview stays over the desktop"
}
leave_overview

# The shell's view of the game's window: "X Y WIDTH HEIGHT maximizable resizable maximized
# minimized", the first four its frame on the screen.
window='global.get_window_actors().map(a => a.meta_window)
  .filter(w => w.get_title() === "Quelt v1.00")'
view() {
  shell "const ws = $window; ws.length !== 1 ? ws.length + ' windows' : (w => {
    const r = w.get_frame_rect();
    return [r.x, r.y, r.width, r.height, w.can_maximize(), w.allows_resize(),
            w.get_maximized() !== 0, w.minimized].join(' '); })(ws[0])"
}
# shellcheck disable=SC2317 # called through wait_for
shown() { [[ $(view 2> /dev/null) =~ ^[0-9]+\ [0-9]+\ [1-9] ]]; }
# The frame's place and size, and whether the window is maximised.
placed() { view | awk '{print $1, $2, $3, $4, "maximised:", $7}'; }

if [[ $mode == x11 ]]; then
  display=$(shell 'GLib.getenv("DISPLAY") || ""')
  [[ $display == :* ]] || fail "GNOME Shell started no Xwayland display the suite can read"
  # Its X clients need the cookie the shell gave Xwayland.
  XAUTHORITY=$(shell 'GLib.getenv("XAUTHORITY") || ""') || true
  export XAUTHORITY
  start_game "$quelt" "$display"
else
  start_game "$quelt" "$socket"
fi
if ! wait_for 20 shown; then
  fail "GNOME Shell shows no window titled \"$kTitle\" ($(view))"
  exit 1
fi
sleep 1 # its first frames
leave_overview

read -r x y width height maximizable resizable _ <<< "$(view)" || true
echo "GNOME Shell shows \"$kTitle\" at $x, $y, $width by $height;" \
  "maximizable: $maximizable, resizable: $resizable"
[[ $maximizable == false ]] || fail "GNOME Shell can maximise the window"
[[ $resizable == false ]] || fail "GNOME Shell can resize the window"

if [[ $mode == wayland ]]; then
  size=$(check_protocol)
  echo "the game fixed its size at ${size:-nothing}"
  # The window geometry is the content alone: no frame from the toolkit around it.
  [[ $size == "$width $height" ]] ||
    fail "the shell's frame is $width by $height, not the size the game fixed (${size:-none})"
else
  wid=$(x11_window "$display")
  size=$(check_x11_window "$display" "$wid")
  echo "the X11 window is ${size:-of no size} on $display"
fi
read -r content_width content_height <<< "${size:-0 0}"
((content_width == 347 && content_height > 347)) ||
  fail "the window is ${size:-of no size}, not 347 wide and taller than 347"

if [[ -n $screenshot ]]; then
  gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.ScreenshotArea $((x > 20 ? x - 20 : 0)) \
    $((y > 20 ? y - 20 : 0)) $((width + 40)) $((height + 40)) false \
    "$(realpath -m "$screenshot")" > /dev/null ||
    fail "GNOME Shell took no screenshot"
  echo "the window on the screen: $screenshot"
fi

# The window manager maximises the window, as its keyboard shortcut or a double click on its own
# title bar would.
before=$(placed)
shell "$window.forEach(w => w.maximize(Meta.MaximizeFlags.BOTH)); 'asked'" > /dev/null ||
  fail "GNOME Shell was not asked to maximise the window"
sleep 1.5
after=$(placed)
echo "maximise from the window manager: before $before, after $after"
[[ $after == "$before" ]] || fail "maximising from the window manager changed the window"

if [[ $mode == x11 ]]; then
  x11_maximise "$display" "$wid"
  x11_fullscreen "$display" "$wid"
else
  # The game's own title bar, as Qt's own is laid out: 30 pixels tall, its buttons 18 square
  # and 6 from its top, close with 8 to its right, minimise 5 to the left of close.
  bar_y=$((y + 15))
  close_x=$((x + width - 8 - 9))
  minimise_x=$((close_x - 18 - 5))
  pointer="const Clutter = imports.gi.Clutter;
    globalThis.queltPointer ??= Clutter.get_default_backend().get_default_seat()
      .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const p = globalThis.queltPointer, now = () => GLib.get_monotonic_time();"
  # The pointer moves to ($1, $2) and waits there for the window to see it come.
  point() {
    shell "$pointer p.notify_absolute_motion(now(), $1, $2); 'moved'" > /dev/null ||
      fail "GNOME Shell did not move its pointer"
    sleep 0.5
  }
  # The pointer moves to ($1, $2) and clicks $3 times with button $4 (PRIMARY unless given).
  click() {
    point "$1" "$2"
    shell "$pointer for (let i = 0; i < $3; i++) {
        p.notify_button(now(), Clutter.BUTTON_${4:-PRIMARY}, Clutter.ButtonState.PRESSED);
        p.notify_button(now(), Clutter.BUTTON_${4:-PRIMARY}, Clutter.ButtonState.RELEASED);
      }
      'clicked'" > /dev/null || fail "GNOME Shell did not press its pointer"
    sleep 1
  }
  # The title bar as the shell shows it, saved as $1.png beside the screenshot, or in the
  # runtime folder without one.
  grabs=${screenshot:+$(dirname "$(realpath -m "$screenshot")")}
  grabs=${grabs:-$runtime}
  grab_bar() {
    gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
      -m org.gnome.Shell.Screenshot.ScreenshotArea "$x" "$y" "$width" 30 false \
      "$grabs/gnome-title-bar-$1.png" > /dev/null || fail "GNOME Shell took no screenshot"
  }
  # The box "LEFT TOP RIGHT BOTTOM" (right and bottom past the last) of the pixels in which two
  # grabs of the bar differ, or "same"; fails where they cannot be compared.
  compared() {
    local box
    box=$(python3 - "$grabs/gnome-title-bar-$1.png" "$grabs/gnome-title-bar-$2.png" << 'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(path).convert("RGB") for path in sys.argv[1:])
if a.size != b.size:
    sys.exit("the grabs %s and %s differ in size" % tuple(sys.argv[1:]))
box = ImageChops.difference(a, b).getbbox()
print("same" if box is None else " ".join(map(str, box)))
PY
    ) || true
    [[ $box =~ ^(same|[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+)$ ]] ||
      fail "the grabs $1 and $2 of the title bar could not be compared: ${box:-no answer}"
    echo "$box"
  }
  # Grabs the bar as $1 until it is (same) or is not (differs) as the grab $2, for up to ten
  # seconds, as the window repaints in its own time; prints how they compare.
  grab_until() {
    local box deadline=$((SECONDS + 10))
    while :; do
      grab_bar "$1"
      box=$(compared "$2" "$1")
      if [[ $3 == same && $box == same ]] || [[ $3 == differs && $box =~ ^[0-9] ]] ||
        ((SECONDS >= deadline)); then
        echo "$box"
        return
      fi
      sleep 0.3
    done
  }
  minimised() { [[ $(view | awk '{print $8}') == true ]]; }
  shown_again() { ! minimised; }
  restore() {
    shell "$window.forEach(w => { w.unminimize(); w.activate(global.get_current_time()); });
      'restored'" > /dev/null || fail "GNOME Shell did not restore the window"
    wait_for 10 shown_again || fail "the window stays minimised"
    sleep 1
  }

  # Active and inactive, the pointer on the title.
  point $((x + width / 3)) "$bar_y"
  grab_bar active
  shell "global.display.unset_input_focus(global.get_current_time()); 'unfocused'" \
    > /dev/null || fail "GNOME Shell did not take the focus from the window"
  box=$(grab_until inactive active differs)
  echo "the title bar, active against inactive, differs in $box"
  [[ $box =~ ^[0-9] ]] || fail "the title bar shows no focus"
  shell "$window.forEach(w => w.activate(global.get_current_time())); 'activated'" \
    > /dev/null || fail "GNOME Shell did not activate the window again"
  [[ $(grab_until active-again active same) == same ]] ||
    fail "the title bar, active again, is not as it was active"
  # The close button under the pointer: lit, and nothing else changed.
  point "$close_x" "$bar_y"
  box=$(grab_until hover active differs)
  echo "the title bar with the pointer on close differs in $box"
  if [[ ! $box =~ ^[0-9] ]]; then
    fail "the close button does not light under the pointer"
  else
    read -r left top right bottom <<< "$box"
    ((left >= width - 26 && right <= width - 8 && top >= 6 && bottom <= 24)) ||
      fail "the pointer on close changed the title bar outside the button"
  fi

  # A press where Qt's own bar has its resizing left edge, and a double click on the middle
  # of the bar, leave the window as it was.
  click $((x + 1)) "$bar_y" 1
  click $((x + width / 2)) $((y + 12)) 2
  after=$(placed)
  echo "presses on the title bar's edge and a double click on its middle: before $before," \
    "after $after"
  [[ $after == "$before" ]] || fail "a press on the title bar changed the window"
  minimised && fail "a press on the title bar minimised the window"
  check_protocol > /dev/null

  # A right-click opens the window menu, a popup of the window at the pointer, its three items
  # one above the other: the shell's view of it, "X Y" of the middle of item $1 (0 to 2).
  popups() { game_protocol | grep -cE -- "-> xdg_surface$kObject\.get_popup\(" || true; }
  menu_item() {
    local item
    item=$(shell "const ms = global.get_window_actors().map(a => a.meta_window)
      .filter(w => w.get_window_type() !== Meta.WindowType.NORMAL);
      ms.length !== 1 ? ms.length + ' menus' : (r => [r.x + r.width / 2,
        Math.round(r.y + r.height * ($1 + 0.5) / 3)].join(' '))(ms[0].get_frame_rect())") || true
    if [[ $item =~ ^[0-9]+\ [0-9]+$ ]]; then
      echo "$item"
    else
      fail "the shell shows no window menu to choose from: ${item:-no answer}"
      echo "0 0"
    fi
  }
  more_popups() { (($(popups) > popups_before)); }
  open_menu() {
    popups_before=$(popups)
    click $((x + width / 3)) "$bar_y" 1 SECONDARY
    wait_for 10 more_popups || fail "a right-click on the title bar opened no menu"
  }
  # Its first item, Minimise, minimises the window.
  open_menu
  read -r item_x item_y <<< "$(menu_item 0)"
  click "$item_x" "$item_y" 1
  if wait_for 10 minimised; then
    echo "the window menu's Minimise minimised the window"
  else
    fail "the window menu's Minimise did not minimise the window"
  fi
  restore
  # The minimise button.
  click "$minimise_x" "$bar_y" 1
  wait_for 10 minimised || fail "the minimise button did not minimise the window"
  restore
  # Its second, Move, pressed and dragged: the window follows the pointer.
  open_menu
  read -r item_x item_y <<< "$(menu_item 1)"
  point "$item_x" "$item_y"
  drag="$pointer p.notify_button(now(), Clutter.BUTTON_PRIMARY, Clutter.ButtonState"
  shell "$drag.PRESSED); 'pressed'" > /dev/null || fail "GNOME Shell did not press its pointer"
  point $((item_x + 30)) $((item_y + 20))
  point $((item_x + 60)) $((item_y + 40))
  shell "$drag.RELEASED); 'released'" > /dev/null || fail "GNOME Shell did not let go"
  moved() { [[ $(view | awk '{print $1, $2}') == "$((x + 60)) $((y + 40))" ]]; }
  wait_for 10 moved || true
  read -r moved_x moved_y _ <<< "$(view)" || true
  echo "the window menu's Move, dragged by 60, 40: from $x, $y to $moved_x, $moved_y"
  [[ "$moved_x $moved_y" == "$((x + 60)) $((y + 40))" ]] ||
    fail "the window menu's Move did not move the window with the pointer"
  close_x=$((close_x + moved_x - x))
  bar_y=$((bar_y + moved_y - y))
  game_still_quiet
  # The close button ends the game, as Game > Exit does.
  click "$close_x" "$bar_y" 1
  if wait_for 10 bash -c "! kill -0 $game"; then
    wait "$game" && echo "the close button ended the game" ||
      fail "the game ended with status $? after the close button"
  else
    fail "the close button did not end the game"
  fi
  exit "$failed"
fi

game_still_quiet
exit "$failed"
