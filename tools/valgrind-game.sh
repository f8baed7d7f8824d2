#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Plays whole games through the real window under valgrind's memcheck, on the offscreen platform:
# one game against the computer (Yellow first, so the computer replies to every move) and one
# between two people, from the window's play tests, then a short storm of events (new games,
# help, options, exits and presses in every phase). Builds nothing.
#
#   tools/valgrind-game.sh BUILD_DIR
#
# BUILD_DIR is a normal build (not the sanitizer one) with the window's tests. Exits non-zero
# on any memcheck error or definite leak not suppressed in tools/valgrind.supp, and on any test
# failure.
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(realpath "$1")
cd "$(dirname "$0")/.."

if ! command -v valgrind > /dev/null; then
  echo "valgrind is not installed (tools/install-deps.sh installs it)" >&2
  exit 2
fi
if grep -q '^QUELT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2> /dev/null; then
  echo "$build is a sanitizer build; valgrind needs a normal one" >&2
  exit 2
fi
for test in window_play_tests window_storm_tests; do
  if [[ ! -x $build/tests/window/$test ]]; then
    echo "$build/tests/window/$test is missing: build the window's tests first" >&2
    exit 2
  fi
done

export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1
memcheck=(valgrind --tool=memcheck --error-exitcode=1 --errors-for-leak-kinds=definite
  --leak-check=full --suppressions=tools/valgrind.supp)

echo "== whole games under memcheck"
"${memcheck[@]}" "$build/tests/window/window_play_tests" \
  "wholeGameAgainstTheComputer:Yellow first" wholeGameBetweenTwoPeople

echo "== a short storm of events under memcheck"
QUELT_STORM_EVENTS=2000 QUELT_STORM_GAMES=20 "${memcheck[@]}" "$build/tests/window/window_storm_tests"
