#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The Debian package, as a player gets it: builds it with dpkg-buildpackage (tools/build-package.sh,
# from a copy of the work tree), checks its contents and lintian, installs it, starts the
# installed game under Xvfb, waits for its window, ends it from its "Game" menu with "Exit", and
# leaves the machine as it was.
#
#   tools/package-test.sh [OUT_DIR, default build-test/package]
#
# Where it installs the package:
# - into the system (apt-get, without Recommends) only when dpkg knows no quelt at all and root
#   rights are at hand without asking (root, as on CI, or sudo without a password). Afterwards
#   it purges quelt and every package its installation added, and nothing else.
# - otherwise into a throwaway root: dpkg -x unpacks it into a temporary folder and the game
#   starts from there. A quelt the player has installed stays as it is, at its version.
# QUELT_PACKAGE_TEST_ROOT=throwaway always uses the throwaway root; =system insists on the
# system and stops if a quelt is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
out=${1:-build-test/package}

deb=$(bash tools/build-package.sh "$out" | tail -1)
changes=${deb%.deb}.changes
version=$(dpkg-deb --field "$deb" Version)
echo "package: $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-package-test.XXXXXX")
record=$work/installed
: > "$record"
cleanup() {
  local rc=$?
  quelt_remove_recorded "$record" || rc=1
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "package test: $*" >&2
  exit 1
}

echo "== contents and fields"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
for f in usr/games/quelt usr/share/applications/org.quelt.Quelt.desktop \
  usr/share/metainfo/org.quelt.Quelt.metainfo.xml usr/share/man/man6/quelt.6.gz \
  usr/share/doc/quelt/copyright usr/share/doc/quelt/changelog.Debian.gz; do
  [[ -f $unpacked/$f ]] || fail "/$f is missing"
done
# An icon in every size desktops ask for, each drawn for its size: the file in NxN/ has N x N
# pixels (a PNG's width and height are the big-endian numbers at bytes 16 and 20).
for size in 16 24 32 48 64 128 256; do
  icon=usr/share/icons/hicolor/${size}x$size/apps/org.quelt.Quelt.png
  [[ -f $unpacked/$icon ]] || fail "/$icon is missing"
  read -r width height < <(od -An -j16 -N8 -tu1 "$unpacked/$icon" |
    awk 'NF == 8 { print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }') || true
  [[ ${width:-} == "$size" && ${height:-} == "$size" ]] ||
    fail "the ${size}x$size icon has ${width:-?} x ${height:-?} pixels"
done
[[ ! -e $unpacked/usr/bin ]] || fail "the package has /usr/bin; the game belongs in /usr/games"
[[ -x $unpacked/usr/games/quelt ]] || fail "/usr/games/quelt is not executable"
# Read whole first: with pipefail, grep -q ending the pipe at its match could kill readelf with
# SIGPIPE and hide the very section it found.
sections=$(readelf -S "$unpacked/usr/games/quelt")
if [[ $sections == *.debug_info* ]]; then
  fail "/usr/games/quelt is not stripped"
fi
build_id=$(readelf -n "$unpacked/usr/games/quelt" | awk '/Build ID/ { print $3 }')
dbgsym=$(dirname "$deb")/quelt-dbgsym_${version}_$(dpkg-deb --field "$deb" Architecture).deb
[[ $(dpkg-deb -c "$dbgsym") == *" ./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"* ]] ||
  fail "$dbgsym has no debug symbols for build id $build_id"
grep -qx 'Exec=/usr/games/quelt' "$unpacked/usr/share/applications/org.quelt.Quelt.desktop" ||
  fail "the desktop entry does not start /usr/games/quelt"
desktop-file-validate "$unpacked/usr/share/applications/org.quelt.Quelt.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.quelt.Quelt.metainfo.xml" \
  > /dev/null
depends=$(dpkg-deb --field "$deb" Depends)
for d in fonts-dejavu-core fonts-comic-neue libqt6widgets6 libcanberra0; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done
recommends=$(dpkg-deb --field "$deb" Recommends)
[[ $recommends == "libcanberra-pulse, qt6-wayland, sound-theme-freedesktop" ]] ||
  fail "unexpected Recommends: $recommends"
echo "Depends: $depends"
echo "Recommends: $recommends"

echo "== lintian -EvIL +pedantic --show-overrides"
# Overridden tags show as "O:" with the override's reason; errors and warnings fail the test.
lint_rc=0
lint=$(lintian -EvIL +pedantic --show-overrides "$changes" 2>&1) || lint_rc=$?
grep -v '^running with root privileges is not recommended!$' <<< "$lint" || true
if ((lint_rc != 0)) || grep -q '^[EW]: ' <<< "$lint"; then
  fail "lintian reports errors or warnings"
fi

echo "== installing"
installed_quelt=$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' quelt 2> /dev/null || true)
case ${QUELT_PACKAGE_TEST_ROOT:-} in
  "")
    if [[ -z $installed_quelt || $installed_quelt == un* ]] && quelt_root_without_asking; then
      where=system
    else
      where=throwaway
    fi
    ;;
  system)
    [[ -z $installed_quelt || $installed_quelt == un* ]] ||
      fail "quelt is installed ($installed_quelt); it is not installed over"
    where=system
    ;;
  throwaway) where=throwaway ;;
  *) fail "QUELT_PACKAGE_TEST_ROOT is system or throwaway, not $QUELT_PACKAGE_TEST_ROOT" ;;
esac

if [[ $where == system ]]; then
  quelt_apt_install_recorded "$record" "$deb" > /dev/null
  [[ $(dpkg-query -W -f='${Version}' quelt) == "$version" ]] || fail "quelt $version is not installed"
  echo "installed quelt $version into the system, without Recommends;" \
    "added: $(cut -d' ' -f1 "$record" | tr '\n' ' ')"
  game=/usr/games/quelt
else
  echo "installed quelt $version into the throwaway root $unpacked" \
    "(dpkg knows quelt as: ${installed_quelt:-nothing})"
  game=$unpacked/usr/games/quelt
fi
[[ -x $game ]] || fail "$game is missing"

echo "== hardening-check $game"
# Every object of the game is compiled with -fcf-protection, but Debian 12's C start files
# (crt1.o, crti.o) are not, so the linker leaves the program without the IBT and SHSTK marks
# that hardening-check looks for; marking it anyway would claim more than the start files keep.
# So the control-flow check is made on the compiler's own record in the debug symbols instead:
# every compilation unit must carry both protections.
arch=$(dpkg-deb --field "$deb" Architecture)
checks=(--nocfprotection)
# Debian 13's hardening-check also asks every program for arm64's branch protection (BTI, PAC),
# which no other architecture has; it is skipped there, where the option exists.
help=$(hardening-check --help 2>&1 || true)
if [[ $arch != arm64 && $help == *--nobranchprotection* ]]; then checks+=(--nobranchprotection); fi
hardening-check "${checks[@]}" "$game"
debug=$work/dbgsym
dpkg-deb -x "$dbgsym" "$debug"
producers=$(find "$debug/usr/lib/debug" -name '*.debug' -exec readelf --debug-dump=info {} + 2> /dev/null |
  awk '/DW_AT_producer/ { sub(/.*DW_AT_producer *: */, ""); print }')
units=$(grep -c . <<< "$producers" || true)
((units > 0)) || fail "no compilation units found in the debug symbols of $dbgsym"
wanted=(-fstack-clash-protection)
[[ $arch != amd64 && $arch != i386 ]] || wanted+=(-fcf-protection)
for flag in "${wanted[@]}"; do
  without=$(grep -vc -- "$flag" <<< "$producers" || true)
  ((without == 0)) || fail "$without of $units compilation units were compiled without $flag"
done
echo "all $units compilation units of the game were compiled with ${wanted[*]}"

echo "== starting $game under Xvfb"
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -euo pipefail
  QT_QPA_PLATFORM=xcb "$1" &
  pid=$!
  # How many windows of the game show: its main window, and its menu while that is open (0 also
  # when xdotool finds none and fails).
  showing() {
    xdotool search --onlyvisible --pid "$pid" 2> /dev/null | grep -c . || true
  }
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^Quelt v1.00\$" 2> /dev/null |
      awk "NR == 1" || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    echo "no window \"Quelt v1.00\" appeared" >&2
    kill -KILL "$pid" || true
    exit 1
  fi
  echo "the installed game shows its window \"Quelt v1.00\""
  # Close it as a player would: "Game", then "Exit". A click that comes as the window first
  # shows can be lost, so "Game" is clicked again, up to three times, until its menu shows.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu=
  for _ in 1 2 3; do
    xdotool mousemove $((X + 20)) $((Y + 9)) click 1
    for _ in $(seq 20); do
      if (($(showing) >= 2)); then
        menu=open
        break
      fi
      sleep 0.1
    done
    [[ -z $menu ]] || break
  done
  if [[ -z $menu ]]; then
    echo "the Game menu did not open" >&2
    kill -KILL "$pid" || true
    exit 1
  fi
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
' bash "$game"

if [[ $where == system ]]; then
  quelt_remove_recorded "$record"
  : > "$record"
  if dpkg-query -W -f='${db:Status-Abbrev}' quelt 2> /dev/null | grep -qv '^un'; then
    fail "quelt is still known to dpkg after its removal"
  fi
  echo "removed quelt again"
fi
