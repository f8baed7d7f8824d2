#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Builds the Debian package as Debian builds it (dpkg-buildpackage -us -uc -b) from a copy of
# the work tree, so the work tree itself stays clean. The files of this build land in OUT_DIR
# (default build-deb); the last line on stdout is the path of the .deb just built, whatever
# other packages lie in OUT_DIR. The build's own output goes to OUT_DIR/build.log.
#
#   tools/build-package.sh [OUT_DIR]
#
# Set DEB_BUILD_OPTIONS=nocheck (and DEB_BUILD_PROFILES=nocheck, to do without the test
# libraries) to skip the test suites.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-build-deb}" && cd "${1:-build-deb}" && pwd)
source_copy=$out/source
log=$out/build.log

rm -rf "$source_copy"
mkdir -p "$source_copy"
# The tracked and new files of the work tree as they are now, without build folders.
if git -C "$root" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    (cd "$root" && while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done) |
    tar -C "$root" --null -T - -cf - | tar -C "$source_copy" -xf -
else
  tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$source_copy" -xf -
fi

version=$(dpkg-parsechangelog -l "$source_copy/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
changes=$out/quelt_${version}_${arch}.changes
rm -f "$changes"

echo "building the Debian package quelt $version in $source_copy (log: $log)" >&2
# shellcheck source=tools/progress.sh
. "$root/tools/progress.sh"
progress_start "$log" "package build" >&2
trap progress_stop EXIT
if ! (cd "$source_copy" && dpkg-buildpackage -us -uc -b -J"$(nproc)") > "$log" 2>&1; then
  progress_stop
  tail -60 "$log" >&2
  echo "quelt: dpkg-buildpackage failed; the whole output is in $log" >&2
  exit 1
fi

# The .deb of this build, named in its .changes file.
deb=$(sed -n '/^Files:/,/^[^ ]/s/^ .* \(quelt_[^ ]*\.deb\)$/\1/p' "$changes")
if [[ -z $deb || ! -f $out/$deb ]]; then
  echo "quelt: $changes names no quelt .deb" >&2
  exit 1
fi
echo "$out/$deb"
