#!/usr/bin/env bash
# Builds the Debian package from an existing build directory, installs it on this machine,
# starts the installed game under Xvfb, waits for its window, ends it from its "Game" menu with
# "Exit" and removes the package.
# Usage: tools/package-test.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

(cd "$build" && cpack -G DEB > /dev/null)
deb=$(realpath "$(ls "$build"/quelt_*.deb)")
echo "package: $deb"
dpkg-deb --field "$deb" Depends
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > /dev/null

cleanup() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quelt > /dev/null; }
trap cleanup EXIT

test -x /usr/bin/quelt
desktop-file-validate /usr/share/applications/org.quelt.Quelt.desktop
test -f /usr/share/icons/hicolor/32x32/apps/org.quelt.Quelt.png
test -f /usr/share/icons/hicolor/128x128/apps/org.quelt.Quelt.png
test -f /usr/share/metainfo/org.quelt.Quelt.metainfo.xml

xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  QT_QPA_PLATFORM=xcb /usr/bin/quelt &
  pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "^Quelt v1.00\$" 2> /dev/null | head -1 || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    echo "no window \"Quelt v1.00\" appeared" >&2
    kill -KILL "$pid" || true
    exit 1
  fi
  echo "the installed game shows its window \"Quelt v1.00\""
  # Close it as a player would: "Game", then "Exit".
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 20)) $((Y + 9)) click 1
  sleep 0.5
  xdotool mousemove $((X + 30)) $((Y + 50)) click 1
  for _ in $(seq 50); do
    if ! kill -0 "$pid" 2> /dev/null; then
      wait "$pid"
      echo "\"Exit\" ended the installed game"
      exit 0
    fi
    sleep 0.1
  done
  echo "\"Exit\" did not end the game" >&2
  kill -KILL "$pid" || true
  exit 1
'
