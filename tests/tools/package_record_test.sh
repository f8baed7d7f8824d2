#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# The package record of tools/packages.sh while another apt client works at the same time:
# a package that the other client installs while the test command's own install waits for
# the lock is not recorded and stays installed at the end, and a removal that would take away
# a package the other client has meanwhile made depend on one of ours removes nothing. Runs
# the real functions against stand-in apt-get and dpkg-query over a pretend package database
# (tests/tools/stand-ins), never the machine's own.
#
#   tests/tools/package_record_test.sh [FUNCTIONS, default tools/packages.sh]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${1:-$here/../../tools/packages.sh}"

root=$(mktemp -d "${TMPDIR:-/tmp}/quelt-package-record.XXXXXX")
trap 'rm -rf "$root"' EXIT
export QUELT_FAKE_APT_ROOT=$root PATH=$here/stand-ins:$PATH
# quelt-demo is what the test command installs; libquelt-demo was removed earlier with its
# configuration files left. other-tool and other-plugin are the other client's.
cat > "$root/archive" << 'ARCHIVE'
quelt-demo 1.0 libquelt-demo
libquelt-demo 2.0
other-tool 3.0
other-plugin 4.0 quelt-demo
ARCHIVE
cat > "$root/status" << 'STATUS'
rc libquelt-demo 1.9
ii base-files 12.4
STATUS
record=$root/record
: > "$record"

failures=0
fail() {
  echo "package record: $*" >&2
  failures=$((failures + 1))
}
# The package database, one "SS NAME" line per package dpkg knows, sorted.
packages() { awk '{ print $1, $2 }' "$root/status" | LC_ALL=C sort | tr '\n' ';'; }
expect_packages() {
  local now
  now=$(packages)
  [[ $now == "$1" ]] || fail "$2: dpkg knows \"$now\", not \"$1\""
}
wait_for() {
  for _ in $(seq 600); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  echo "package record: $2 never happened" >&2
  exit 1
}

# The other client takes the lock, the test command's install starts and waits for it, and only
# then does the other client install its package.
QUELT_FAKE_APT_HOLD=$root/go apt-get install -y other-tool &
other=$!
wait_for "$root/go.held" "the other client's taking the lock"
QUELT_FAKE_APT_WAITING=$root/waiting quelt_apt_install_recorded "$record" quelt-demo \
  > "$root/install.out" 2>&1 &
ours=$!
wait_for "$root/waiting" "the test command's waiting for the lock"
: > "$root/go"
wait "$other" || fail "the other client's install failed"
wait "$ours" || fail "the recorded install failed: $(cat "$root/install.out")"
expect_packages "ii base-files;ii libquelt-demo;ii other-tool;ii quelt-demo;" "after both installs"
recorded=$(LC_ALL=C sort "$record" | tr '\n' ';')
[[ $recorded == "libquelt-demo rc;quelt-demo absent;" ]] ||
  fail "the record reads \"$recorded\", not \"libquelt-demo rc;quelt-demo absent;\""

# While the removal waits for the lock, the other client installs a package that needs one
# of ours: nothing is removed, and the removal says so and fails.
QUELT_FAKE_APT_HOLD=$root/go2 apt-get install -y other-plugin &
other=$!
wait_for "$root/go2.held" "the other client's taking the lock again"
QUELT_FAKE_APT_WAITING=$root/waiting2 quelt_remove_recorded "$record" > "$root/remove.out" 2>&1 &
ours=$!
wait_for "$root/waiting2" "the removal's waiting for the lock"
: > "$root/go2"
wait "$other" || fail "the other client's second install failed"
rc=0
wait "$ours" || rc=$?
((rc != 0)) || fail "the removal succeeded although it would have taken other-plugin too"
grep -q "other-plugin" "$root/remove.out" ||
  fail "the refused removal does not name other-plugin: $(cat "$root/remove.out")"
expect_packages "ii base-files;ii libquelt-demo;ii other-plugin;ii other-tool;ii quelt-demo;" \
  "after the refused removal"

# Once the other client has taken its plugin away, the record's packages go back to what they
# were, and the other client's tool stays.
apt-get purge -y other-plugin
quelt_remove_recorded "$record" > "$root/remove.out" 2>&1 ||
  fail "the removal failed: $(cat "$root/remove.out")"
expect_packages "ii base-files;ii other-tool;rc libquelt-demo;" "at the end"

if ((failures > 0)); then exit 1; fi
echo "package record: only this run's packages recorded and removed, the other client's kept"
