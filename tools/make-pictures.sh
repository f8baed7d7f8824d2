#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Redraws the game's pictures into assets/ with the generator in tools/pictures.
# Usage: tools/make-pictures.sh [CONTACT_SHEET.png]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mktemp -d "${TMPDIR:-/tmp}/quelt-pictures.XXXXXX")
trap 'rm -rf "$build"' EXIT
cmake -S "$root/tools/pictures" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel >/dev/null
"$build/make_pictures" "$root/assets" "$@"
