#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Builds Quelt's Debian package (without running the tests) in build-deb/ and installs it with
# apt-get, with its Recommends. Runs apt-get itself as root and through sudo otherwise.
# apt-get remove quelt (through sudo as a user) takes the game away again, and
# apt-get purge --autoremove quelt-package-deps what it installed to build it.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root=()
if ((EUID != 0)); then
  if ! command -v sudo > /dev/null; then
    echo "quelt: installing the package needs root; run this as root or install sudo" >&2
    exit 1
  fi
  as_root=(sudo)
fi
# What building the package needs, without the test suites' packages.
bash tools/install-deps.sh --package
deb=$(DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
  DEB_BUILD_PROFILES="nocheck ${DEB_BUILD_PROFILES:-}" bash tools/build-package.sh build-deb | tail -1)
echo "installing $deb"
"${as_root[@]}" apt-get install -o DPkg::Lock::Timeout=300 "$deb"
