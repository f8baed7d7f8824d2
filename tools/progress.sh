# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# For a long step whose output goes to its log: `progress_start LOG WHAT` prints, every 20
# seconds until `progress_stop`, WHAT and the last line the log has, so that a quiet step still
# says what it is doing.
progress_start() {
  (
    while sleep 20; do
      echo "  ... $2: $(tail -c 4096 "$1" 2> /dev/null | tr '\r' '\n' | grep -a '[^[:space:]]' |
        tail -1 | cut -c1-110)"
    done
  ) &
  progress_pid=$!
}
progress_stop() {
  [[ -z ${progress_pid:-} ]] || kill "$progress_pid" 2> /dev/null || true
  progress_pid=
}
