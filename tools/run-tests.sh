#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Installs what the tests need, builds Quelt with every test, benchmark and tool in build-test/
# (warnings are errors) and runs every test suite: the normal build (on the offscreen platform
# and under Xvfb), whole games under valgrind, the Debian package built, installed and started,
# the same suites again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), and
# a short fuzz run of the game core (build-fuzz/).
#
# The packages it installs are removed again when it ends, and nothing else;
# QUELT_KEEP_TEST_PACKAGES=1 keeps them for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
jobs=$(nproc)

installed=$(mktemp "${TMPDIR:-/tmp}/quelt-test-packages.XXXXXX")
remove_test_packages() {
  local rc=$?
  if [[ ${QUELT_KEEP_TEST_PACKAGES:-0} == 1 && -s $installed ]]; then
    echo "keeping the packages this run installed: $(cut -d' ' -f1 "$installed" | tr '\n' ' ')"
  else
    quelt_remove_recorded "$installed" || rc=1
  fi
  rm -f "$installed"
  exit "$rc"
}
trap remove_test_packages EXIT
trap 'exit 130' INT TERM
QUELT_INSTALLED_RECORD=$installed bash tools/install-deps.sh --test

echo "== test build"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_WARNINGS_AS_ERRORS=ON \
  -DBUILD_TESTING=ON -DQUELT_BUILD_BENCHMARKS=ON -DQUELT_BUILD_TOOLS=ON > /dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

echo "== whole games under valgrind's memcheck"
bash tools/valgrind-game.sh build-test

echo "== the Debian package, built, installed and started"
bash tools/package-test.sh build-test/package

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON -DQUELT_WARNINGS_AS_ERRORS=ON \
  -DBUILD_TESTING=ON -DQUELT_BUILD_BENCHMARKS=OFF -DQUELT_BUILD_TOOLS=OFF > /dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing the game core"
bash tools/fuzz.sh "${QUELT_FUZZ_SECONDS:-60}"
