#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Installs from Debian's packages what Quelt needs, as debian/control's Build-Depends list it,
# without Recommends:
#
#   tools/install-deps.sh          to build the game and play it (the build profiles nocheck
#                                  and pkg.quelt.play)
#   tools/install-deps.sh --test   also to run every test, tools/run-tests.sh (the profile
#                                  pkg.quelt.test-command, and the package's own test suites)
#
# mk-build-deps turns that list into one local package, quelt-build-deps, and apt installs it
# with what it depends on, which apt marks as installed automatically, for that package. When
# everything is installed already it does nothing. As root, or a user through sudo,
#
#   apt-get purge --autoremove quelt-build-deps
#
# removes them again, with mk-build-deps and equivs if this script installed them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 [--test]"
  echo "  installs debian/control's Build-Depends to build and play the game, with --test also"
  echo "  to run every test; apt-get purge --autoremove quelt-build-deps removes them again"
}
case ${1:-} in
  "") profiles=nocheck,pkg.quelt.play ;;
  --test) profiles=pkg.quelt.test-command ;;
  -h | --help)
    usage
    exit 0
    ;;
  *)
    usage >&2
    exit 2
    ;;
esac

# build-essential is what every Build-Depends takes for granted; mk-build-deps adds it too.
if command -v dpkg-checkbuilddeps > /dev/null &&
  dpkg-query -W -f='${db:Status-Abbrev}' build-essential 2> /dev/null | grep -q '^ii' &&
  dpkg-checkbuilddeps -P "$profiles" "$top/debian/control" 2> /dev/null; then
  echo "quelt: every package of debian/control's Build-Depends (profiles $profiles) is installed"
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
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q
  -o DPkg::Lock::Timeout=300 --no-install-recommends)

"${apt_get[@]}" update
# mk-build-deps (devscripts) and the equivs it builds with are needed before anything can be read
# from debian/control, so they cannot be among what it lists. Those missing come first, marked as
# installed automatically: the purge above takes them away again with the rest, unless something
# else keeps them (devscripts is also in the test command's list). Naming an installed one to
# apt-get install would mark it as installed by hand.
bootstrap=()
for p in devscripts equivs; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2> /dev/null | grep -q '^ii' || bootstrap+=("$p")
done
((${#bootstrap[@]} == 0)) || "${apt_get[@]}" install --mark-auto "${bootstrap[@]}"

# mk-build-deps writes the package into the folder it runs in, and equivs-build uses TMPDIR: both
# are a folder of this run's own, which apt's unprivileged downloader may read.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
(cd "$work" && TMPDIR=$work mk-build-deps --build-profiles "$profiles" "$top/debian/control") \
  > "$work/mk-build-deps.log" 2>&1 || {
  cat "$work/mk-build-deps.log" >&2
  exit 1
}
# apt installs the package from its file with every package it depends on; one built before with
# other profiles is replaced.
"${apt_get[@]}" install "$work"/quelt-build-deps_*.deb
