#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Builds the game core's libFuzzer target with clang (AddressSanitizer and UndefinedBehavior-
# Sanitizer on) and fuzzes it. Usage: tools/fuzz.sh [seconds, default 60] [extra libFuzzer flags]
# A longer run: tools/fuzz.sh 3600 -jobs=2 -workers=2
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUELT_FUZZ=ON -DQUELT_SANITIZE=ON -DQUELT_BUILD_UI=OFF -DQUELT_BUILD_TOOLS=OFF \
  -DQUELT_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=ON > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_game

corpus=build-fuzz/corpus
mkdir -p "$corpus"
# Seed an empty corpus with a few press-heavy sequences that play games to the end.
if [[ -z $(ls -A "$corpus") ]]; then
  python3 - "$corpus" <<'PY'
import random, sys
for seed in range(4):
    rng = random.Random(seed)
    data = bytearray(rng.getrandbits(8) for _ in range(4))
    data.append(1)  # "Continue"
    for _ in range(600):
        data += bytes((6 + rng.randrange(10), rng.randrange(220)))
    open(f"{sys.argv[1]}/seed-{seed}", "wb").write(data)
PY
fi
rc=0
build-fuzz/tests/fuzz/fuzz_game -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  "$@" "$corpus" > build-fuzz/fuzz.log 2>&1 || rc=$?
grep -E '^#[0-9]+ +DONE|stat::|ERROR|SUMMARY|invariant' build-fuzz/fuzz.log || true
echo "corpus: $(ls "$corpus" | wc -l) inputs"
if ((rc != 0)); then
  tail -40 build-fuzz/fuzz.log
  exit "$rc"
fi
