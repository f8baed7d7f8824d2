#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Runs a command as a Wayland client of a headless compositor of its own, then stops it:
#
#   tools/wayland-session.sh COMMAND [ARGUMENT...]
#
# The compositor (tools/test-server.sh's, in a private folder removed afterwards) logs every
# protocol request its clients make to the file named by QUELT_WAYLAND_PROTOCOL_LOG, where a test
# can read what its window asked for. The command runs with QT_QPA_PLATFORM=wayland and no
# DISPLAY; exits with the command's status.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
server=$(dirname "$0")/test-server.sh
servers=$(mktemp -d "${TMPDIR:-/tmp}/quelt-wayland.XXXXXX")
trap 'bash "$server" stop wayland "$servers" > /dev/null; rm -rf "$servers"' EXIT
bash "$server" start wayland "$servers" --protocol-log > /dev/null
set +e
env -u DISPLAY QT_QPA_PLATFORM=wayland bash "$server" run "$servers" wayland -- "$@"
