#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The Debian package, tested as Debian tests packages: built with dpkg-buildpackage
# (tools/build-package.sh, from a copy of the work tree), its fields, debug symbols, lintian and
# hardening-check checked on the built files, and its autopkgtest (debian/tests/) run with the
# package installed into a throwaway system of this machine's Debian release, which mmdebstrap
# makes from the machine's apt sources and removes again. The machine's own package database
# never holds the game.
#
#   tools/package-test.sh [OUT_DIR, default build-test/package]
#
# Every tool keeps its temporary files in a folder of this run's own in OUT_DIR (TMPDIR), which
# goes when the test ends. It runs as root, or as a user with subordinate ids in /etc/subuid and
# /etc/subgid (adduser gives every new user a range), whom mmdebstrap's unshare mode maps to
# root inside the throwaway system.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-test/package}
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d "$out/tmp.XXXXXX")
export TMPDIR=$work
# In mmdebstrap's unshare mode the throwaway system's mounts live in a namespace of its own and
# are gone with it, so nothing mounted is left inside.
trap 'rm -rf --one-file-system "$work"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}

deb=$(bash tools/build-package.sh "$out" | tail -1)
changes=${deb%.deb}.changes
version=$(dpkg-deb --field "$deb" Version)
arch=$(dpkg-deb --field "$deb" Architecture)
echo "package: $deb"

echo "== fields and debug symbols"
depends=$(dpkg-deb --field "$deb" Depends)
for d in fonts-dejavu-core fonts-comic-neue libqt6widgets6 libcanberra0; do
  [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done
recommends=$(dpkg-deb --field "$deb" Recommends)
[[ $recommends == "libcanberra-pulse, qt6-wayland, sound-theme-freedesktop" ]] ||
  fail "unexpected Recommends: $recommends"
echo "Depends: $depends"
echo "Recommends: $recommends"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
game=$unpacked/usr/games/quelt
# Read whole first: with pipefail, grep -q ending the pipe at its match could kill readelf with
# SIGPIPE and hide the very section it found.
sections=$(readelf -S "$game")
if [[ $sections == *.debug_info* ]]; then
  fail "/usr/games/quelt is not stripped"
fi
build_id=$(readelf -n "$game" | awk '/Build ID/ { print $3 }')
dbgsym=$(dirname "$deb")/quelt-dbgsym_${version}_$arch.deb
[[ $(dpkg-deb -c "$dbgsym") == *" ./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"* ]] ||
  fail "$dbgsym has no debug symbols for build id $build_id"
echo "stripped, with its debug symbols in $(basename "$dbgsym")"

echo "== lintian -EvIL +pedantic --show-overrides"
# Overridden tags show as "O:" with the override's reason; errors and warnings fail the test.
lint_rc=0
lint=$(lintian -EvIL +pedantic --show-overrides "$changes" 2>&1) || lint_rc=$?
grep -v '^running with root privileges is not recommended!$' <<< "$lint" || true
if ((lint_rc != 0)) || grep -q '^[EW]: ' <<< "$lint"; then
  fail "lintian reports errors or warnings"
fi

echo "== hardening-check /usr/games/quelt"
# Every object of the game is compiled with -fcf-protection, but Debian 12's C start files
# (crt1.o, crti.o) are not, so the linker leaves the program without the IBT and SHSTK marks
# that hardening-check looks for; marking it anyway would claim more than the start files keep.
# So the control-flow check is made on the compiler's own record in the debug symbols instead:
# every compilation unit must carry both protections.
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

# The machine's own Debian release and apt sources, so that the package finds in the throwaway
# system the libraries it was built against.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $release ]] || fail "/etc/os-release names no release (VERSION_CODENAME)"
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] && sources+=("$f")
done
((${#sources[@]} > 0)) || fail "this machine has no apt sources in /etc/apt"
echo "== autopkgtest in a throwaway Debian $release (mmdebstrap, variant apt)"
# The tests come from the work tree: debian/ and the suites' scripts they run (tests/, tools/),
# with the sources the beep's test builds its window from; the built copy in OUT_DIR would bring
# its build along. With the package they go into the throwaway system through mmdebstrap
# (sync-in), and autopkgtest's results come out of it the same way (sync-out), so that every
# file outside is this user's, also where the system's root is a subordinate id.
tests_source=$work/in/source
mkdir -p "$tests_source"
# The work tree without its build folders (which all start with "build") and without git, which
# the test command does not install.
tar --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tests_source" -xf -
cp "$deb" "$work/in/quelt.deb"
results=$out/autopkgtest
rm -rf "$results"
mkdir -p "$results"
log=$out/autopkgtest.log
# shellcheck source=tools/progress.sh
. tools/progress.sh
progress_start "$log" autopkgtest
# The system is made in a folder of its own that the system's root, a subordinate id for a user,
# can reach: a user's own folders are closed to it. mmdebstrap removes what it made there.
system_tmp=$(mktemp -d /tmp/quelt-package-test.XXXXXX)
chmod 755 "$system_tmp"
trap 'progress_stop; rm -rf --one-file-system "$work"; rmdir "$system_tmp"' EXIT
# autopkgtest drives the system through chroot while mmdebstrap holds it, with /dev, /proc and
# /sys mounted inside, in mount and process namespaces of its own; the null output throws the
# system away afterwards. autopkgtest's status is kept with its results, so that they come out
# also when a test fails.
# shellcheck disable=SC2016 # $1 is the system, for mmdebstrap's hooks
hook='mkdir "$1/quelt/results" && rc=0 && autopkgtest \
  --output-dir="$1/quelt/results" "$1/quelt/quelt.deb" "$1/quelt/source/" -- chroot "$1" ||
  rc=$?; echo "$rc" > "$1/quelt/results/status"'
mmdebstrap_rc=0
# shellcheck disable=SC2016
# dpkg in the throwaway system does without fsync, which only slows a system that goes anyway.
TMPDIR=$system_tmp mmdebstrap --mode=unshare --variant=apt --dpkgopt=force-unsafe-io \
  --customize-hook='mkdir "$1/quelt"' --customize-hook="sync-in $work/in /quelt" \
  --customize-hook="$hook" --customize-hook="sync-out /quelt/results $results" \
  "$release" /dev/null "${sources[@]}" > "$log" 2>&1 || mmdebstrap_rc=$?
progress_stop
if ((mmdebstrap_rc != 0)) || [[ ! -s $results/status ]]; then
  grep -m1 -E '^E: ' "$log" >&2 || tail -20 "$log" >&2
  fail "mmdebstrap could not make the throwaway system or run autopkgtest in it (log: $log)"
fi
status=$(< "$results/status")
# One line for each test: its name and result (PASS, FAIL, SKIP...).
[[ ! -s $results/summary ]] || sed 's/^/autopkgtest: /' "$results/summary"
if [[ $status != 0 ]]; then
  # The first error of each test that did not pass, from what it printed, with the indented
  # lines under it that tell what it found (up to five), and autopkgtest's own.
  while read -r test verdict _; do
    [[ $verdict == PASS ]] && continue
    echo "autopkgtest: $test: $(cat "$results/$test-stderr" "$results/$test-stdout" 2> /dev/null |
      awk 'found && /^[ \t]/ && shown++ < 5 { print; next }
        found { exit }
        tolower($0) ~ /fail|error/ { print; found = 1 }')" >&2
  done < <(cat "$results/summary" 2> /dev/null)
  grep -a -m1 -E 'ERROR|failure' "$results/log" >&2 || true
  fail "autopkgtest: status $status; its log: $log"
fi
cat "$results/installed-game-stdout"
