#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Installs what the tests need, builds Quelt with every test, benchmark and tool in build-test/
# (the CMake preset "test": warnings are errors) and runs every test: the normal build's (on the
# offscreen platform, on X11, on Wayland and with a sound server), whole games under valgrind,
# the Debian package built and its autopkgtest run in a throwaway system, the same tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (preset "asan", build-asan/), and a
# short fuzz run of the game core (presets "fuzz" and "fuzz-asan", build-fuzz/ and
# build-fuzz-asan/).
#
# The test packages stay installed (tools/install-deps.sh --test) for the next run;
# apt-get purge --autoremove quelt-test-deps, as root or through sudo, removes them again. The
# installed game's suites (the desktops, the accessibility bus, the beep on a sound server) run
# as autopkgtests in the package stage's throwaway system, never on this machine. Every tool it
# runs has a private temporary folder (TMPDIR), removed at the end. Its last lines sum up what
# ran: each stage with pass or FAIL, its time and its totals (the tests that ran in each build,
# from CTest's JUnit report; the programs and errors under memcheck; the autopkgtest results;
# the fuzzer's executions), or for a stage that failed the last line it printed, its cause; and
# which stage failed, if one did. A stage whose totals cannot be read fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/quelt-test.XXXXXX")
export TMPDIR
logs=$(mktemp -d "$TMPDIR/quelt-test-logs.XXXXXX")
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

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# Sets figure to the tests that ran in the stage's build, from CTest's JUnit report
# $logs/STAGE.xml: how many passed, failed and did not run, and how many of them were the
# shared servers' start and stop; fails if the report is missing or cannot be read.
ctest_totals() {
  local read
  read=$(python3 - "$1.xml" << 'PY'
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
cases = suite.findall("testcase")
if suite.tag != "testsuite" or not cases or int(suite.get("tests")) != len(cases):
    sys.exit(f"{sys.argv[1]}: no JUnit test suite with its test cases")
status = [c.get("status") for c in cases]
servers = sum(c.get("name").startswith("server_") for c in cases)
print(f"{len(cases)} tests ({servers} of them servers' start and stop): "
      f"{status.count('run')} passed, {status.count('fail')} failed, "
      f"{len(cases) - status.count('run') - status.count('fail')} not run")
PY
  ) || return 1
  figure=$read
}

# Sets figure to the programs that ran under memcheck and the errors it counted, from
# valgrind's "ERROR SUMMARY" line of each, and the test functions they passed and failed, from
# Qt Test's "Totals" line of each; fails if the log holds none.
memcheck_totals() {
  local read
  read=$(awk '
    /^==[0-9]+== ERROR SUMMARY: [0-9]+ errors/ { programs++; errors += $4 }
    /^Totals: [0-9]+ passed, [0-9]+ failed/ { totals++; passed += $2; failed += $4 }
    END {
      if (!programs || programs != totals) exit 1
      printf "%d programs, %d memcheck errors; their test functions: %d passed, %d failed\n",
        programs, errors, passed, failed
    }' "$1") || return 1
  figure=$read
}

# Sets figure to the autopkgtest tests and their results, from the "autopkgtest: NAME RESULT"
# lines of tools/package-test.sh in LOG; fails if it has none.
package_totals() {
  local read
  read=$(awk '
    /^autopkgtest: [^ ]+ +[A-Z]+/ { tests++; results[$3]++ }
    END {
      if (!tests) exit 1
      line = tests " autopkgtest tests:"
      for (r in results) line = line " " results[r] " " r
      print line
    }' "$1") || return 1
  figure=$read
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
    valgrind) read_figures=memcheck_totals ;;
    package) read_figures=package_totals ;;
    fuzz) read_figures=fuzz_totals ;;
  esac
  if ((rc != 0)); then
    figures[$stage]=$(grep -a -v '^  \.\.\. ' "$logs/$stage" | grep -a . | tail -1)
  elif [[ -n $read_figures ]]; then
    figure="its totals cannot be read from its report or output"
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
    elif [[ ${result[$stage]} == skipped ]]; then
      printf '  %-7s %s (QUELT_SKIP_STAGES)\n' "skipped" "${title[$stage]}"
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
  elif [[ -n ${QUELT_SKIP_STAGES:-} ]]; then
    echo "all stages run passed (skipped: $QUELT_SKIP_STAGES)"
  else
    echo "all stages passed"
  fi
}

# The shared test servers a ctest run that was cut short may have left running.
stop_test_servers() {
  local build server
  for build in build-test build-asan; do
    for server in x11 wayland; do
      [[ ! -e $build/test-servers/$server.pid ]] ||
        bash tools/test-server.sh stop "$server" "$build/test-servers"
    done
  done
}

finish() {
  local rc=$?
  trap - EXIT
  stop_test_servers || rc=1
  summary
  rm -rf "$TMPDIR"
  exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM

stage_deps() {
  bash tools/install-deps.sh --test
}

# A build and its tests through the CMake presets of that name, CTest's report in
# $logs/PRESET.xml. The suites on Xvfb and weston are required by both presets, not only added
# when their tools happen to be found.
build_and_test() {
  cmake --preset "$1" > /dev/null
  cmake --build --preset "$1" -j"$jobs"
  ctest --preset "$1" -j"$jobs" --output-junit "$logs/$2.xml"
}

stage_build() {
  build_and_test test build
}

stage_valgrind() {
  bash tools/valgrind-game.sh build-test
}

stage_package() {
  bash tools/package-test.sh build-test/package
}

# The sanitizers' options are the test preset's.
stage_asan() {
  build_and_test asan asan
}

stage_fuzz() {
  bash tools/fuzz.sh "${QUELT_FUZZ_SECONDS:-60}"
}

# QUELT_SKIP_STAGES names stages to leave out, for a second run of the command whose other run
# covers them (CI's Debian 13 system); the summary says so.
for current in "${stages[@]}"; do
  if [[ " ${QUELT_SKIP_STAGES:-} " == *" $current "* ]]; then
    result[$current]=skipped
    continue
  fi
  run_stage "$current"
done
