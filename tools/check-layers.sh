#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Checks that the layers include only inward: board <- computer <- game <- window <- app, that no
# layer of the core (board, computer, game) includes the window toolkit, and that no header of
# the core speaks of the window: its widgets, colours, pixels, menus or check marks belong to
# src/window/. Prints each offending line; exits 1 if any.
set -euo pipefail
cd "$(dirname "$0")/../src"

status=0
check() {  # layer, the layers it may include, whether it may include Qt
  local layer=$1 allowed=$2 qt=${3:-no}
  local system='<[a-z_0-9/.-]+>'
  # Qt's classes (<QWidget>) and the system's, the sound library's and Wayland's headers.
  [[ $qt == qt ]] && system='<[A-Za-z_0-9/.-]+>'

  while IFS= read -r line; do
    echo "src/$line"
    status=1
  done < <(grep -HnE '^#include' "$layer"/*.h "$layer"/*.cpp |
    grep -vE "#include ($system|\"($allowed)/[a-z_0-9]+\.h\")" || true)
  [[ $qt == qt ]] && return
  # Qt's own lower-case headers (<qwidget.h>) would pass the pattern above.
  while IFS= read -r line; do
    echo "src/$line"
    status=1
  done < <(grep -HnE '^#include <q[a-z0-9]*\.h>' "$layer"/*.h "$layer"/*.cpp || true)
}
check board 'board'
check computer 'board|computer'
check game 'board|computer|game'
check window 'board|computer|game|window' qt
check app 'board|computer|game|window|app' qt

# The window's words in the core's headers.
window_words='widget|colou?r|pixel|menu|check ?mark|button|panel|label|window|paint'
while IFS= read -r line; do
  echo "src/$line: the core's headers speak of the game, not of how a window shows it"
  status=1
done < <(grep -HniE "$window_words" board/*.h computer/*.h game/*.h || true)
if ((status != 0)); then
  echo "layers include only inward (board <- computer <- game <- window <- app)," \
    "and the core without Qt"
fi
exit "$status"
