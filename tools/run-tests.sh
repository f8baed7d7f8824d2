#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Installs what the tests need, builds Quelt with every test, benchmark and tool in build-test/
# (warnings are errors) and runs every test suite: the normal build (on the offscreen platform
# and under Xvfb), whole games under valgrind, the Debian package built and its autopkgtest run
# in a throwaway system, the same suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and a short fuzz run of the game core (build-fuzz/).
#
# The test packages stay installed (tools/install-deps.sh --test) for the next run;
# apt-get purge --autoremove quelt-build-deps, as root or through sudo, removes them again. Its
# last lines sum up what ran: each stage with pass or FAIL, its time and its totals (the suites'
# counts, the fuzzer's executions), and which stage failed, if one did.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

logs=$(mktemp -d "${TMPDIR:-/tmp}/quelt-test-logs.XXXXXX")
started=$SECONDS

# Each stage: its title, then what it printed and its result; its line of the closing summary
# says pass or FAIL, its time and the totals read from its output.
stages=(deps build valgrind package asan fuzz)
declare -A title=(
  [deps]="the test packages installed"
  [build]="test build and its suites"
  [valgrind]="whole games under valgrind's memcheck"
  [package]="the Debian package, built, checked and its autopkgtest run"
  [asan]="AddressSanitizer and UndefinedBehaviorSanitizer build and its suites"
  [fuzz]="fuzzing the game core"
)
declare -A result=() seconds=() figures=()
passed_total=0 failed_total=0

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# Sets figure to "N passed, M failed (K skipped)" from ctest's closing lines in LOG and adds
# them to the totals; fails if LOG has none.
ctest_totals() {
  local line out_of failed skipped
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$1" | tail -1) ||
    return 1
  out_of=${line##* } failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<< "$line")
  skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$1" | grep -c '(Skipped)') || true
  passed_total=$((passed_total + out_of - failed)) failed_total=$((failed_total + failed))
  figure="ctest: $((out_of - failed)) passed, $failed failed of $out_of ($skipped skipped)"
}

# Sets figure to the fuzzer's executions from its final statistics in LOG; fails if it has none.
fuzz_totals() {
  local runs
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)$/\1/p' "$1" | tail -1)
  [[ -n $runs ]] || return 1
  figure="$runs executions, $(grep -E '^corpus: ' "$1" | tail -1)"
}

run_stage() {
  local stage=$1 t0=$SECONDS rc
  echo "== ${title[$stage]}"
  set +e
  (set -e; "stage_$stage") 2>&1 | tee "$logs/$stage"
  rc=${PIPESTATUS[0]}
  set -e
  seconds[$stage]=$((SECONDS - t0))
  result[$stage]=pass
  ((rc == 0)) || result[$stage]=FAIL
  local read_figures=
  case $stage in
    build | asan) read_figures=ctest_totals ;;
    fuzz) read_figures=fuzz_totals ;;
  esac
  if [[ -n $read_figures ]]; then
    figure="its totals cannot be read from its output"
    "$read_figures" "$logs/$stage" || result[$stage]=FAIL
    figures[$stage]=$figure
  fi
  [[ ${result[$stage]} == pass ]] || exit 1
}

summary() {
  local stage failed=
  echo
  echo "== summary of the test command ($(minutes $((SECONDS - started))))"
  for stage in "${stages[@]}"; do
    if [[ -z ${result[$stage]:-} ]]; then
      printf '  %-7s %s\n' "not run" "${title[$stage]}"
      continue
    fi
    printf '  %-7s %s, %s%s\n' "${result[$stage]}" "${title[$stage]}" \
      "$(minutes "${seconds[$stage]}")" "${figures[$stage]:+: ${figures[$stage]}}"
    [[ ${result[$stage]} == pass ]] || failed=${title[$stage]}
  done
  if [[ -n ${current:-} && -z ${result[$current]:-} ]]; then
    failed="${title[$current]} (interrupted)"
  fi
  if [[ -n $failed ]]; then
    echo "FAILED: $failed"
  else
    echo "all stages passed"
  fi
  echo "suites: $passed_total passed, $failed_total failed"
}

finish() {
  local rc=$?
  trap - EXIT
  summary
  rm -rf "$logs"
  exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM

stage_deps() {
  bash tools/install-deps.sh --test
}

# The desktop-session suites (Xvfb, weston, PulseAudio) are required here, not only added when
# their tools happen to be found.
stage_build() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_WARNINGS_AS_ERRORS=ON \
    -DBUILD_TESTING=ON -DQUELT_DESKTOP_TESTS=ON -DQUELT_BUILD_BENCHMARKS=ON \
    -DQUELT_BUILD_TOOLS=ON > /dev/null
  cmake --build build-test -j"$jobs"
  ctest --test-dir build-test --output-on-failure -j"$jobs"
}

stage_valgrind() {
  bash tools/valgrind-game.sh build-test
}

stage_package() {
  bash tools/package-test.sh build-test/package
}

stage_asan() {
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON \
    -DQUELT_WARNINGS_AS_ERRORS=ON -DBUILD_TESTING=ON -DQUELT_DESKTOP_TESTS=ON \
    -DQUELT_BUILD_BENCHMARKS=OFF -DQUELT_BUILD_TOOLS=OFF > /dev/null
  cmake --build build-asan -j"$jobs"
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

stage_fuzz() {
  bash tools/fuzz.sh "${QUELT_FUZZ_SECONDS:-60}"
}

for current in "${stages[@]}"; do
  run_stage "$current"
done
