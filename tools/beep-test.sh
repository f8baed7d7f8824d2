#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The beep with a sound server that plays, one that goes and comes back, one that hangs and one
# that never answers, the game's window on the X display at DISPLAY.
#
# On a PulseAudio server whose only sink is the null sink quelt_null, it runs the window
# with the sound library's PulseAudio backend, records the sink's monitor while one press is
# made and prints the recording's peak. A refused press (a black border stick after "Continue")
# must sound well above silence; a move (a green stick) and a press in Set-up (the board
# disabled) must stay silent. Then one window makes a refused press, the server is killed and
# started anew, and the window's next refused press must be heard from the new server. Last,
# a window makes a refused press while no server runs, which rings the bell; the server starts,
# and a refused press after the beep's pause must be heard. Then the window must open its "Game"
# menu at once after a refused press while the server it played on stands stopped (SIGSTOP), and
# while PULSE_SERVER names a socket that takes the connection and never answers; nothing may be
# printed on standard error in any case.
#
#   tools/beep-test.sh PATH_TO_UI_BEEP_PRESS
#
# Every press is made on a private server of its own, on a socket in a private runtime directory
# with a private HOME and no system configuration, stopped afterwards. The window finds the
# server as on a desktop, with no server named: its socket is in the window's runtime folder,
# XDG_RUNTIME_DIR/pulse/native. Nothing of a desktop's sound server is touched. (The autopkgtest
# beep, debian/tests/beep, runs it on an X server of its own.)
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 PATH_TO_UI_BEEP_PRESS" >&2
  exit 2
fi
press=$(realpath "$1")
if [[ -z ${DISPLAY:-} ]]; then
  echo "DISPLAY is not set: the window needs an X display" >&2
  exit 2
fi
for tool in pulseaudio parec pactl python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is not installed (tools/install-deps.sh installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quelt-beep.XXXXXX")
chmod 0700 "$work"
server_pid=
recorder_pid=
stop() {
  if [[ -n $recorder_pid ]]; then kill "$recorder_pid" 2> /dev/null || true; fi
  if [[ -n $server_pid ]]; then kill -TERM "$server_pid" 2> /dev/null || true; fi
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap stop EXIT
mkdir -m 0700 "$work/home" "$work/runtime" "$work/runtime/pulse"
: > "$work/daemon.conf"
: > "$work/client.conf"
socket=$work/runtime/pulse/native
# What the window is not told: the private server it finds in its runtime folder.
window_env=(-u PULSE_SERVER -u PULSE_RUNTIME_PATH)
# Everything PulseAudio and its clients read points into the private directory. The server and
# the tools that record it name the socket; the window does not.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
export PULSE_RUNTIME_PATH=$work/runtime/pulse PULSE_STATE_PATH=$work/state
export PULSE_CONFIG=$work/daemon.conf PULSE_CLIENTCONFIG=$work/client.conf
export PULSE_SERVER=unix:$socket
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE

# The window with one press; its standard error goes to the file $2.
press() {
  env "${window_env[@]}" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$press" "$1" 2> "$2" || true
}

failed=0
# Starts the private server and waits until it answers.
start_server() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
    --log-target="file:$work/pulseaudio.log" \
    -L "module-null-sink sink_name=quelt_null rate=44100 channels=2" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" &
  server_pid=$!
  for _ in $(seq 100); do
    pactl info > /dev/null 2>&1 && break
    if ! kill -0 "$server_pid" 2> /dev/null; then break; fi
    sleep 0.1
  done
  if ! pactl info > /dev/null 2>&1; then
    echo "the private PulseAudio server did not start" >&2
    cat "$work/pulseaudio.log" >&2 || true
    exit 1
  fi
}
start_server

# The largest sample, of 32767, in a recording of signed 16-bit samples.
peak() {
  python3 -c '
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h")
samples.frombytes(data[: len(data) // 2 * 2])
print(max((abs(s) for s in samples), default=0), len(samples))
' "$1"
}

# Starts recording the null sink's monitor into the file $1, and waits until the recording
# delivers samples, so that no press can come before it.
start_recording() {
  parec --device=quelt_null.monitor --format=s16le --rate=44100 --channels=1 --raw \
    --latency-msec=10 > "$1" &
  recorder_pid=$!
  for _ in $(seq 100); do
    (($(stat -c %s "$1") > 0)) && break
    sleep 0.05
  done
}

# Stops the recording once what the server played last has reached the monitor, a little later.
stop_recording() {
  sleep 1
  kill -INT "$recorder_pid" 2> /dev/null || true
  wait "$recorder_pid" 2> /dev/null || true
  recorder_pid=
}

# "PEAK SAMPLES BEEPS STDERR_LINES" of the recording $1, the press's output $2 and its standard
# error in the file $3.
result() {
  local beeps=${2#beeps=}
  beeps=${beeps%% *}
  echo "$(peak "$1") $beeps $(wc -l < "$3")"
}

# Records the null sink while the window makes one press; prints its result.
record() {
  local what=$1 raw=$work/$1.raw
  start_recording "$raw"
  local out
  out=$(CANBERRA_DRIVER=pulse press "$what" "$work/$what.stderr")
  stop_recording
  result "$raw" "$out" "$work/$what.stderr"
}

# The beep's pause after it found no server, in seconds, as app/system_beep.h has it.
pause=3

# Starts the window of case $1 that makes a refused press and waits for a line before its
# second (as "again"), named $2 in the work folder; waits for its first press, leaves its
# process in window_pid and the line's way in on descriptor 3.
first_press() {
  mkfifo "$work/$2.in"
  CANBERRA_DRIVER=pulse press "$1" "$work/$2.stderr" < "$work/$2.in" > "$work/$2.out" &
  window_pid=$!
  exec 3> "$work/$2.in"
  for _ in $(seq 200); do
    grep -q '^pressed$' "$work/$2.out" && break
    sleep 0.05
  done
}

# One window through a stop of the server: a refused press on the first server ("again"), or
# while none runs ("late"); the server is killed and started anew, for "late" the beep's pause
# goes by; the recording starts, and the second refused press is made.
record_again() {
  local what=$1 raw=$work/$1.raw
  if [[ $what == late ]]; then
    kill -KILL "$server_pid" 2> /dev/null || true
    wait "$server_pid" 2> /dev/null || true
  fi
  first_press again "$what"
  kill -KILL "$server_pid" 2> /dev/null || true
  wait "$server_pid" 2> /dev/null || true
  start_server
  if [[ $what == late ]]; then sleep "$pause.5"; fi
  start_recording "$raw"
  echo >&3
  exec 3>&-
  wait "$window_pid" || true
  stop_recording
  result "$raw" "$(grep '^beeps=' "$work/$what.out")" "$work/$what.stderr"
}

# A sound "well above silence": a tenth of full scale, -20 dB. Silence on a null sink is 0;
# "silent" allows the last bit.
loud=3277
quiet=1
for what in refused move setup again late; do
  if [[ $what == again || $what == late ]]; then
    record_again "$what" > "$work/$what.result"
  else
    record "$what" > "$work/$what.result"
  fi
  read -r level samples beeps lines < "$work/$what.result"
  seconds=$(python3 -c "print(f'{$samples / 44100:.1f}')")
  echo "$what: peak $level of 32767 over ${seconds} s recorded; beeps $beeps," \
    "$lines lines on standard error"
  if [[ $what == refused ]]; then
    if ((level < loud || beeps != 1)); then
      echo "FAIL: the refused press was not heard (peak $level, needs $loud or more)" >&2
      failed=1
    fi
  elif [[ $what == again ]]; then
    if ((level < loud || beeps != 2)); then
      echo "FAIL: the refused press after the server's restart was not heard (peak $level," \
        "needs $loud or more)" >&2
      failed=1
    fi
  elif [[ $what == late ]]; then
    if ((level < loud || beeps != 2)); then
      echo "FAIL: the refused press once the server had started was not heard (peak $level," \
        "needs $loud or more)" >&2
      failed=1
    fi
  elif ((level > quiet || beeps != 0)); then
    echo "FAIL: the $what press was not silent (peak $level, allowed $quiet)" >&2
    failed=1
  fi
  if ((lines != 0)); then
    echo "FAIL: the $what press printed on standard error:" >&2
    sed 's/^/  stderr: /' "$work/$what.stderr" >&2
    failed=1
  fi
done
# A window whose sound server stops answering: a refused press, then, once the server stands
# stopped ("stopped") or with a server that never answered ("silent"), a second refused press
# and the "Game" menu, which must open within a second.
answers() {
  local what=$1 out
  if [[ $what == silent ]]; then
    python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
held = []
while True:
    held.append(s.accept()[0])' "$work/silent" &
    local silent_pid=$!
    for _ in $(seq 100); do
      [[ -S $work/silent ]] && break
      sleep 0.05
    done
    window_env=(PULSE_SERVER=unix:$work/silent)
  fi
  first_press answers "$what"
  [[ $what == stopped ]] && kill -STOP "$server_pid"
  echo >&3
  exec 3>&-
  wait "$window_pid" || true
  if [[ $what == stopped ]]; then kill -CONT "$server_pid"; else kill "$silent_pid"; fi
  out=$(grep '^beeps=' "$work/$what.out" || true)
  echo "$what: $out, $(wc -l < "$work/$what.stderr") lines on standard error"
  if [[ ! $out =~ ^beeps=2\ answered_ms=([0-9]+)$ ]] || ((BASH_REMATCH[1] >= 1000)); then
    echo "FAIL: with the server $what, the window did not open its menu within a second" >&2
    failed=1
  fi
  if [[ -s $work/$what.stderr ]]; then
    echo "FAIL: with the server $what, the press printed on standard error:" >&2
    sed 's/^/  stderr: /' "$work/$what.stderr" >&2
    failed=1
  fi
}
answers stopped
answers silent
exit "$failed"
