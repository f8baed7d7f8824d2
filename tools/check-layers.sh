#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Checks that the core's layers include only inward: board <- computer <- game <- ui, that no
# layer of the core includes the window toolkit, and that no header of the core speaks of the
# window: its widgets, colours, pixels, menus or check marks belong to src/ui/. Prints each
# offending line; exits 1 if any.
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
  # Qt's own lower-case headers (<qwidget.h>) would pass the pattern above.
  while IFS= read -r line; do
    echo "src/$line"
    status=1
  done < <(grep -HnE '^#include <q[a-z0-9]*\.h>' "$layer"/*.h "$layer"/*.cpp || true)
}
check board 'board'
check computer 'board|computer'
check game 'board|computer|game'

# The window's words in the core's headers.
window_words='widget|colou?r|pixel|menu|check ?mark|button|panel|label|window|paint'
while IFS= read -r line; do
  echo "src/$line: the core's headers speak of the game, not of how a window shows it"
  status=1
done < <(grep -HniE "$window_words" board/*.h computer/*.h game/*.h || true)
if ((status != 0)); then
  echo "the core must include only inward (board <- computer <- game <- ui), without Qt"
fi
exit "$status"
