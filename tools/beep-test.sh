#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The beep with and without a sound server, the game's window running under Xvfb.
#
# First, on a machine without a sound card, before any server runs: a refused press must ring
# the window system's bell instead and print nothing on standard error, whichever backend the
# sound library would pick (CANBERRA_DRIVER unset, or naming ALSA's backend, as where it is the
# only one installed).
#
# Then it starts a private PulseAudio server whose only sink is a null sink, runs the window
# with the sound library's PulseAudio backend, records the sink's monitor while one press is
# made and prints the recording's peak. A refused press (a black border stick after "Continue")
# must sound well above silence; a move (a green stick) and a press in Set-up (the board
# disabled) must stay silent.
#
#   tools/beep-test.sh PATH_TO_UI_BEEP_PRESS
#
# The server runs on a socket in a private runtime directory with a private HOME and no system
# configuration, and is stopped afterwards; nothing of a desktop's sound server is touched.
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 PATH_TO_UI_BEEP_PRESS" >&2
  exit 2
fi
press=$(realpath "$1")
for tool in pulseaudio parec pactl xvfb-run python3; do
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
mkdir -m 0700 "$work/home" "$work/runtime"
: > "$work/daemon.conf"
: > "$work/client.conf"
socket=$work/runtime/native
# Everything PulseAudio and its clients read points into the private directory.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
export PULSE_RUNTIME_PATH=$work/runtime PULSE_STATE_PATH=$work/state
export PULSE_CONFIG=$work/daemon.conf PULSE_CLIENTCONFIG=$work/client.conf
export PULSE_SERVER=unix:$socket
unset PULSE_SINK PULSE_SOURCE PULSE_COOKIE

# The window with one press, under Xvfb; its standard error goes to the file $2.
press() {
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 xvfb-run -a -s "-screen 0 800x600x24" "$press" "$1" \
    2> "$2" || true
}

failed=0
if compgen -G '/dev/snd/controlC*' > /dev/null; then
  echo "without a server: skipped, this machine has a sound card"
else
  for driver in unset alsa; do
    if [[ $driver == unset ]]; then
      out=$(unset CANBERRA_DRIVER && press refused "$work/stderr")
    else
      out=$(CANBERRA_DRIVER=$driver press refused "$work/stderr")
    fi
    echo "without a server, CANBERRA_DRIVER $driver: $out," \
      "$(wc -l < "$work/stderr") lines on standard error"
    if [[ $out != "beeps=1 fallbacks=1" || -s $work/stderr ]]; then
      echo "FAIL: the refused press did not fall back to the bell quietly" >&2
      sed 's/^/  stderr: /' "$work/stderr" >&2
      failed=1
    fi
  done
fi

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

# Records the null sink while the window makes one press; prints "PEAK SAMPLES BEEPS FALLBACKS
# STDERR_LINES".
record() {
  local what=$1 raw=$work/$1.raw
  parec --device=quelt_null.monitor --format=s16le --rate=44100 --channels=1 --raw \
    --latency-msec=10 > "$raw" &
  recorder_pid=$!
  # Wait until the recording delivers samples, so the press cannot come before it.
  for _ in $(seq 100); do
    (($(stat -c %s "$raw") > 0)) && break
    sleep 0.05
  done
  local out
  out=$(CANBERRA_DRIVER=pulse press "$what" "$work/$what.stderr")
  # What the server played last reaches the monitor a little later.
  sleep 1
  kill -INT "$recorder_pid" 2> /dev/null || true
  wait "$recorder_pid" 2> /dev/null || true
  recorder_pid=
  local beeps=${out#beeps=}
  beeps=${beeps%% *}
  echo "$(peak "$raw") $beeps ${out##*fallbacks=} $(wc -l < "$work/$what.stderr")"
}

# A sound "well above silence": a tenth of full scale, -20 dB. Silence on a null sink is 0;
# "silent" allows the last bit.
loud=3277
quiet=1
for what in refused move setup; do
  record "$what" > "$work/$what.result"
  read -r level samples beeps fallbacks lines < "$work/$what.result"
  seconds=$(python3 -c "print(f'{$samples / 44100:.1f}')")
  echo "$what: peak $level of 32767 over ${seconds} s recorded; beeps $beeps," \
    "fallbacks $fallbacks, $lines lines on standard error"
  if [[ $what == refused ]]; then
    if ((level < loud || beeps != 1 || fallbacks != 0)); then
      echo "FAIL: the refused press was not heard (peak $level, needs $loud or more)" >&2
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
exit "$failed"
