#!/usr/bin/env bash
# Builds the Debian package from an existing build directory, installs it on this machine,
# starts the installed game under Xvfb, waits for its window, closes it and removes the package.
# Usage: tools/package-test.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/quelt_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Depends
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" > /dev/null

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
  for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q "\"Quelt v1.00\""; then
      echo "the installed game shows its window \"Quelt v1.00\""
      kill -TERM "$pid"
      wait "$pid" || true
      exit 0
    fi
    sleep 0.1
  done
  echo "no window \"Quelt v1.00\" appeared" >&2
  kill -KILL "$pid" || true
  exit 1
'
