#!/usr/bin/env bash
# Installs what the tests need, builds Quelt and runs every test suite: the normal build (on the
# offscreen platform and under Xvfb), whole games under valgrind, the Debian package installed and
# started, the same suites again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short fuzz run of the game core.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash tools/install-deps.sh

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_WARNINGS_AS_ERRORS=ON > /dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== whole games under valgrind's memcheck"
bash tools/valgrind-game.sh build

echo "== the Debian package, installed and started"
bash tools/package-test.sh build

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON -DQUELT_WARNINGS_AS_ERRORS=ON \
  -DQUELT_BUILD_BENCHMARKS=OFF -DQUELT_BUILD_TOOLS=OFF > /dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing the game core"
bash tools/fuzz.sh "${QUELT_FUZZ_SECONDS:-60}"
