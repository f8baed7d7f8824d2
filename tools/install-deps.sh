#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Installs from Debian's packages what Quelt needs, without Recommends, and never removes,
# replaces or downgrades a package:
#
#   tools/install-deps.sh          to build the game and play it: debian/control's Build-Depends
#                                  of a build without its tests (profile nocheck) but debhelper,
#                                  with build-essential, and what the game's package depends on
#                                  and recommends (its fonts, sound theme and Wayland plugin; not
#                                  the sound library's PulseAudio backend, see below)
#   tools/install-deps.sh --package  the same with debhelper, to build the game's package
#                                  without its tests (tools/install-package.sh)
#   tools/install-deps.sh --test   to run every test, tools/run-tests.sh: every Build-Depends
#                                  (the build's own suites) and the test command's own tools,
#                                  listed below
#
# The list becomes the dependencies of one local package, made here with dpkg-deb,
# quelt-play-deps, quelt-package-deps or quelt-test-deps, which apt installs with what it depends
# on, marked as installed automatically, for that package. apt's simulation comes first: where apt would remove
# or downgrade a package, nothing is installed and one line says which and why. When the package
# is installed already with the same list, nothing is done. As root, or a user through sudo,
#
#   apt-get purge --autoremove quelt-play-deps      (quelt-package-deps, quelt-test-deps)
#
# removes the package and what it alone brought. The installed game's suites (GNOME's and KDE's
# compositors, the accessibility bus, a sound server) are never installed here: autopkgtest
# installs them in a throwaway system (debian/tests/control, tools/package-test.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# What the test command itself runs: the benchmarks' library, whole games under valgrind, the
# fuzzer's clang and its runtime, and for the package stage lintian, hardening-check
# (devscripts), mmdebstrap (whose unshare mode, run by a user other than root, maps the user's
# subordinate ids with newuidmap from uidmap) and autopkgtest.
test_tools=(autopkgtest clang devscripts libbenchmark-dev libclang-rt-dev lintian mmdebstrap
  uidmap valgrind)

usage() {
  echo "usage: $0 [--package | --test]"
  echo "  installs what building and playing the game need, with --package also what building"
  echo "  its Debian package needs, with --test what every test needs; apt-get purge --autoremove"
  echo "  quelt-play-deps (quelt-package-deps, quelt-test-deps) removes them again"
}
case ${1:-} in
  "") name=quelt-play-deps purpose="building and playing" ;;
  --package) name=quelt-package-deps purpose="building its Debian package" ;;
  --test) name=quelt-test-deps purpose="running every test" ;;
  -h | --help)
    usage
    exit 0
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac

# The relations of FIELD in debian/control's paragraph whose first field is PARAGRAPH, one a
# line, without comments and substitution variables; those restricted to builds with tests
# (<!nocheck>) are left out with --nocheck, and kept without the restriction otherwise. Any other
# restriction fails: this reads no more of the format than debian/control uses.
relations() {
  awk -v field="$1" -v paragraph="$2" -v nocheck="${3:-}" '
    /^#/ { next }
    /^[ \t]*$/ { kind = ""; reading = 0; next }
    /^[^ \t]/ {
      name = substr($0, 1, index($0, ":") - 1)
      if (kind == "") kind = name
      reading = kind == paragraph && name == field
      $0 = substr($0, index($0, ":") + 1)
    }
    reading {
      n = split($0, items, ",")
      for (i = 1; i <= n; i++) {
        item = items[i]
        gsub(/^[ \t]+|[ \t]+$/, "", item)
        if (item == "" || item ~ /^\$\{/) continue
        if (item ~ /[<[]/) {
          if (item !~ / <!nocheck>$/) {
            print "quelt: debian/control: a restriction this does not read: " item > "/dev/stderr"
            exit 1
          }
          if (nocheck) continue
          sub(/ <!nocheck>$/, "", item)
        }
        print item
      }
    }' "$top/debian/control"
}

# Each read on its own, so that one that fails ends the step.
if [[ $name == quelt-test-deps ]]; then
  build=$(relations Build-Depends Source) || exit 1
  wanted=$(printf '%s\n' build-essential "$build" "${test_tools[@]}")
else
  build=$(relations Build-Depends Source --nocheck) || exit 1
  runtime=$(relations Depends Package) || exit 1
  recommends=$(relations Recommends Package) || exit 1
  # The play command builds with CMake alone, without the package's debhelper.
  [[ $name == quelt-package-deps ]] || build=$(grep -v '^debhelper-compat ' <<< "$build")
  # Of the Recommends, the sound library's PulseAudio backend depends on a sound server and
  # would bring one where none is installed; without it the sound library plays through ALSA,
  # or the display's bell rings.
  recommends=$(grep -vx libcanberra-pulse <<< "$recommends")
  wanted=$(printf '%s\n' build-essential "$build" "$runtime" "$recommends")
fi
depends=$(sort -u <<< "$wanted" | paste -sd, | sed 's/,/, /g')
[[ $depends == *build-essential* && $depends == *cmake* ]] ||
  { echo "quelt: cannot read the packages from debian/control: '$depends'" >&2; exit 1; }

if [[ $(dpkg-query -W -f='${db:Status-Abbrev}|${Depends}' "$name" 2> /dev/null) == "ii |$depends" ]]; then
  echo "quelt: $name is installed with every package it lists"
  exit 0
fi

as_root=()
if ((EUID != 0)); then
  if ! command -v sudo > /dev/null; then
    echo "quelt: installing packages needs root; run this as root or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
fi
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300
  --no-install-recommends)

# The package, in a folder apt's unprivileged downloader may read.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/$name/DEBIAN"
cat > "$work/$name/DEBIAN/control" << EOF
Package: $name
Version: 0.$(date -u +%Y%m%d%H%M%S)
Architecture: all
Maintainer: Quelt developers <developers@quelt.org>
Depends: $depends
Description: what ${purpose} Quelt needs
 Installed by tools/install-deps.sh of Quelt's source;
 apt-get purge --autoremove $name removes it again.
EOF
dpkg-deb --root-owner-group -b "$work/$name" "$work/$name.deb" > /dev/null
chmod 644 "$work/$name.deb"

"${as_root[@]}" "${apt_get[@]}" update > "$work/update.log" 2>&1 ||
  { cat "$work/update.log" >&2; exit 1; }

# apt's own plan first: a package it would remove, or install at a lower version, stops the
# step before anything changes, with the package it would have installed that conflicts with it.
if ! plan=$("${apt_get[@]}" -s install "$work/$name.deb" 2>&1); then
  grep -E '^(E:| )' <<< "$plan" >&2 || echo "$plan" >&2
  echo "quelt: apt cannot install what $name lists; nothing was changed" >&2
  exit 1
fi
removed=$(awk '$1 == "Remv" { print $2 }' <<< "$plan")
downgraded=$(awk '$1 == "Inst" && $3 ~ /^\[/ { old = $3; new = $4; gsub(/[][()]/, "", old)
  gsub(/[()]/, "", new); print $2, old, new }' <<< "$plan" |
  while read -r p old new; do
    if dpkg --compare-versions "$new" lt "$old"; then echo "$p $old $new"; fi
  done)
if [[ -n $removed ]]; then
  installed=$(awk '$1 == "Inst" { print $2 }' <<< "$plan")
  for p in $removed; do
    # shellcheck disable=SC2086 # one name a word
    why=$(apt-cache depends --no-depends --no-pre-depends --no-recommends --no-suggests \
      --no-enhances --no-replaces $installed 2> /dev/null |
      awk -v p="$p" '/^[^ ]/ { who = $1 } /^ +(Conflicts|Breaks): /&& $2 == p { print who; exit }')
    echo "quelt: nothing was installed: apt would remove $p${why:+, as $why (for $name) conflicts with it}" >&2
  done
  exit 1
fi
if [[ -n $downgraded ]]; then
  read -r p old new <<< "$downgraded"
  echo "quelt: nothing was installed: apt would downgrade $p from $old to $new" >&2
  exit 1
fi

echo "quelt: installing $name and what it lists, $(grep -cE '^Inst ' <<< "$plan") packages in all" \
  "(apt-get purge --autoremove $name removes them again)"
"${as_root[@]}" "${apt_get[@]}" --no-remove install "$work/$name.deb" > "$work/install.log" 2>&1 ||
  { grep -E '^(E:|W:)' "$work/install.log" >&2 || tail -20 "$work/install.log" >&2; exit 1; }
echo "quelt: $name installed"
