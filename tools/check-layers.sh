#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Checks that the core's layers include only inward: board <- computer <- game <- ui, and that
# no layer of the core includes the window toolkit. Prints each offending line; exits 1 if any.
set -euo pipefail
cd "$(dirname "$0")/../src"

status=0
check() {  # layer, the layers it may include
  local layer=$1 allowed=$2
  while IFS= read -r line; do
    echo "src/$line"
    status=1
  done < <(grep -HnE '^#include' "$layer"/*.h "$layer"/*.cpp |
    grep -vE "#include (<[a-z_0-9/.]+>|\"($allowed)/[a-z_0-9]+\.h\")" || true)
}
check board 'board'
check computer 'board|computer'
check game 'board|computer|game'
if ((status != 0)); then
  echo "these includes run against the layers board <- computer <- game <- ui, or bring in Qt"
fi
exit "$status"
