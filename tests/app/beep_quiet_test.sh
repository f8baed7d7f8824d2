#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The beep where no sound server answers: a flood of refused presses in a window on the X display
# at DISPLAY (in the autopkgtest beep, an Xvfb of its own), each case with a clean environment
# (env -i) and a private home and runtime folder. In every case the window closes from "Game",
# "Exit" and the program ends with status 0; the presses print nothing beyond what the same
# window prints with a press that does not beep, and the flood makes one attempt to reach a
# server per pause of the beep (connects traced with strace).
#
#   tests/app/beep_quiet_test.sh PATH_TO_APP_BEEP_PRESS
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 PATH_TO_APP_BEEP_PRESS" >&2
  exit 2
fi
press=$(realpath "$1")
if [[ -z ${DISPLAY:-} ]]; then
  echo "DISPLAY is not set: the window needs an X display" >&2
  exit 2
fi
for tool in strace; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is not installed (tools/install-deps.sh installs it)" >&2
    exit 2
  fi
done

strace=$(command -v strace)
work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-beep-quiet.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The beep's pause between attempts, in seconds, as app/system_beep.h has it.
pause=3

# Cases: "NAME|PRESSES|MILLISECONDS_APART|ENVIRONMENT", the environment in words, with
# @W@ for the case's folder. Every case also has DISPLAY, XAUTHORITY and QT_QPA_PLATFORM.
cases=(
  "no server|100|40|HOME=@W@/home XDG_RUNTIME_DIR=@W@/run"
  "a dead server named|100|40|HOME=@W@/home XDG_RUNTIME_DIR=@W@/run PULSE_SERVER=unix:@W@/run/dead"
)
# The sanitizers' options of a sanitizer build pass the clean environment; LeakSanitizer cannot
# work under strace, so leaks are left to the other tests.
sanitizer=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
if [[ -n ${UBSAN_OPTIONS:-} ]]; then sanitizer+=("UBSAN_OPTIONS=$UBSAN_OPTIONS"); fi
export SANITIZER_WORDS=${sanitizer[*]}

# Runs the press program in the case's environment on the X display and under strace: "$1" its
# arguments, the environment words $2; standard output to $3.out, standard error to $3.err, the
# trace to $3.trace.
run() {
  local args=$1 words=$2 to=$3
  bash -c '
    words=$1 to=$2 strace=$3
    shift 3
    # The trace leaves a program that the window starts (the session bus Qt may launch).
    exec env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} QT_QPA_PLATFORM=xcb \
      $words \
      $SANITIZER_WORDS \
      "$strace" -f -b execve -qq -o "$to.trace" \
      -e trace=connect "$@" > "$to.out" 2> "$to.err"
  ' bash "$words" "$to" "$strace" "$press" $args
}

failed=0
fail() {
  echo "FAIL: $case_name: $*" >&2
  failed=1
}

for row in "${cases[@]}"; do
  IFS='|' read -r case_name presses apart words <<< "$row"
  w=$work/$(tr -c 'a-zA-Z0-9\n' '-' <<< "$case_name")
  mkdir -m 0700 "$w" "$w/home" "$w/run"
  words=${words//@W@/$w}

  # What the window prints in this setting without a beep: a press in Set-up.
  status=0
  run setup "$words" "$w/setup" || status=$?
  if ((status != 0)) || [[ $(cat "$w/setup.out") != "beeps=0" ]]; then
    fail "the press in Set-up gave status $status and \"$(cat "$w/setup.out")\""
    sed 's/^/  stderr: /' "$w/setup.err" >&2
    continue
  fi

  start=$(date +%s%N)
  status=0
  run "flood $presses $apart" "$words" "$w/flood" || status=$?
  seconds=$((($(date +%s%N) - start + 999999999) / 1000000000))
  out=$(cat "$w/flood.out")
  # Lines printed beyond those of the press in Set-up.
  extra=$(grep -vxF -f "$w/setup.err" "$w/flood.err" || true)
  connects=$(grep -c 'connect(.*sun_path="[^"]*\(pulse\|dead\)' "$w/flood.trace" || true)
  echo "$case_name: status $status, $out, $(grep -c . <<< "$extra" || true) more lines," \
    "$connects connects to a sound server, in $seconds s"
  [[ -s $w/flood.trace ]] || fail "strace wrote no trace"
  ((status == 0)) || fail "status $status"
  [[ $out == "beeps=$presses exit=closed" ]] || fail "expected beeps=$presses exit=closed"
  if [[ -n $extra ]]; then
    fail "the presses printed:"
    sed 's/^/  /' <<< "$extra" >&2
  fi
  # One attempt at the first press, then at most one per pause: each may knock at a socket or
  # two (the runtime folder's, the system's).
  if ((connects < 1 || connects > 2 * (1 + seconds / pause))); then
    fail "$connects connects in $seconds s; 1 to $((2 * (1 + seconds / pause))) expected"
  fi
done
exit "$failed"
