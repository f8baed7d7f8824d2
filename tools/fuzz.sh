#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Builds the game core's libFuzzer target with clang and fuzzes it, then runs every input the
# fuzzer kept once more under AddressSanitizer. Usage:
#   tools/fuzz.sh [seconds, default 60] [extra libFuzzer flags]
# A longer run: tools/fuzz.sh 3600 -jobs=2 -workers=2
#
# The fuzzing itself runs with UndefinedBehaviorSanitizer alone: the core reaches every array
# through checked access, and AddressSanitizer would halve the inputs run in a second.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

# The CMake presets "fuzz" (build-fuzz/, clang, libFuzzer, UndefinedBehaviorSanitizer) and
# "fuzz-asan" (build-fuzz-asan/, AddressSanitizer too), their fuzz_game target alone.
for preset in fuzz fuzz-asan; do
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
done

corpus=build-fuzz/corpus
mkdir -p "$corpus"
# Seed an empty corpus with four whole games in the command stream's bytes (one per action,
# tests/fuzz/game_commands.h): every slot pressed in some order, after different set-ups.
if [[ -z $(ls -A "$corpus") ]]; then
  python3 - "$corpus" << 'PY'
import random, sys
NEW, CONTINUE, HUMAN, COMPUTER, BLUE, YELLOW, RANDOM, HELP, OK = range(220, 229)
ANYWAY = 255
slots = list(range(220))
games = [
    [0, CONTINUE] + slots,
    [1, HUMAN, YELLOW, CONTINUE] + slots[::-1],
    [2, HELP, ANYWAY, CONTINUE, OK, RANDOM, CONTINUE] + random.Random(2).sample(slots, 220),
    [3, ANYWAY, 12, ANYWAY, OK, HUMAN, CONTINUE, ANYWAY, HELP, ANYWAY, COMPUTER]
    + random.Random(3).sample(slots, 220) + [NEW, CONTINUE],
]
for n, game in enumerate(games):
    open(f"{sys.argv[1]}/seed-{n}", "wb").write(bytes(game))
PY
fi
rc=0
build-fuzz/tests/fuzz/fuzz_game -max_total_time="$seconds" -max_len=256 -len_control=0 \
  -dict=tests/fuzz/game.dict -print_final_stats=1 "$@" "$corpus" > build-fuzz/fuzz.log 2>&1 || rc=$?
grep -E '^#[0-9]+[[:space:]]+DONE|stat::|ERROR|SUMMARY|invariant' build-fuzz/fuzz.log || true
kept=$(find "$corpus" -type f | wc -l)
echo "corpus: $kept inputs"
if ((rc != 0)); then
  tail -40 build-fuzz/fuzz.log
  exit "$rc"
fi
# The kept inputs once each, under AddressSanitizer and UndefinedBehaviorSanitizer.
build-fuzz-asan/tests/fuzz/fuzz_game -runs=0 "$corpus" > build-fuzz/replay.log 2>&1 || rc=$?
if ((rc != 0)); then
  tail -40 build-fuzz/replay.log
  exit "$rc"
fi
replayed=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' build-fuzz/replay.log)
if [[ -z $replayed ]] || ((replayed < kept)); then
  echo "fuzz: the replay under AddressSanitizer ran ${replayed:-no} inputs of $kept" >&2
  tail -5 build-fuzz/replay.log >&2
  exit 1
fi
echo "the $kept kept inputs ran again under AddressSanitizer"
