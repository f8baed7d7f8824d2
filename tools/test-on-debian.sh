#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Tries the README's two commands as a new user would, on a fresh minimal Debian system:
#
#   tools/test-on-debian.sh RELEASE        RELEASE: bookworm, trixie or sid
#
# As root, it makes a chroot with debootstrap from the machine's own Debian source (the one its
# apt reads in /etc/apt/sources.list and sources.list.d/), in build-chroot-RELEASE/ beside this
# repository's work tree, and clones the committed tree (HEAD) into it. There it runs the README's
# play command under Xvfb until the window shows, leaves the game through Game > Exit (clicked
# and chosen with xdotool, which is installed for this and removed again), and then runs the
# README's test command exactly as written. The chroot, its mounts and its processes are gone
# when the script ends, however it ends (also on Ctrl-C); debootstrap, if this script had to
# install it, is removed again.
#
# The chroot shares the machine's /tmp, so that its X servers choose display numbers that the
# machine's own are not using (their sockets meet in the one network namespace).
#
# Exits 0 when both commands passed, 75 (with one line) when the Debian source cannot be reached
# at all, and 1 otherwise. Variables named QUELT_* are passed into the chroot's commands.
set -euo pipefail

if (($# != 1)) || [[ ! $1 =~ ^(bookworm|trixie|sid)$ ]]; then
  echo "usage: $0 bookworm|trixie|sid" >&2
  exit 2
fi
release=$1
if ((EUID != 0)); then
  echo "quelt: tools/test-on-debian.sh needs root (debootstrap, chroot and mounts)" >&2
  exit 1
fi

top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/packages.sh"
head=$(git -C "$top" rev-parse --verify HEAD)

# Every mount below lives in a mount namespace of this script's own, so none can outlive it.
if [[ ${QUELT_CHROOT_NAMESPACE:-} != "$$" ]]; then
  export QUELT_CHROOT_NAMESPACE=$$
  exec unshare --mount --propagation private -- bash "$0" "$@"
fi

# The first Debian archive the machine's apt reads: "deb" lines of the one-line format and
# "Types: deb" stanzas of the deb822 format, for a release suite (no -updates, -security, ...).
debian_source() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -r $f ]] || continue
    # deb [options] URI SUITE COMPONENT...
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" && NF >= 4 { print $2, $3 }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -r $f ]] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no")
          for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print uris[i], suites[j]
        types = ""; enabled = ""; nu = 0; ns = 0
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        if (key == "types") { $1 = ""; types = $0 }
        else if (key == "enabled") enabled = tolower($2)
        else if (key == "uris") for (i = 2; i <= NF; i++) uris[++nu] = $i
        else if (key == "suites") for (i = 2; i <= NF; i++) suites[++ns] = $i
      }
      END { flush() }' "$f"
  done
}
# Release suites only: a Debian archive, not another vendor's or the security archive.
mirror=$(debian_source |
  awk '$1 ~ /^https?:\/\// && $2 ~ /^(buster|bullseye|bookworm|trixie|forky|sid|oldstable|stable|testing|unstable)$/ { print $1; exit }')
mirror=${mirror%/}
if [[ -z $mirror ]]; then
  echo "quelt: no Debian archive in /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
  exit 1
fi

# Reachable at all? The release's signed index, or else the archive's root.
probe=$(mktemp)
if ! timeout 60 /usr/lib/apt/apt-helper download-file "$mirror/dists/$release/InRelease" \
  "$probe" > /dev/null 2>&1; then
  if ! timeout 60 /usr/lib/apt/apt-helper download-file "$mirror/" "$probe" > /dev/null 2>&1; then
    rm -f "$probe"
    echo "quelt: the machine's Debian source cannot be reached; no chroot check of $release"
    exit 75
  fi
  rm -f "$probe"
  echo "quelt: the machine's Debian source has no release $release" >&2
  exit 1
fi
rm -f "$probe"

# The README's two commands: the one line of its first and of its second sh block.
readme_command() {
  awk -v want="$1" '
    /^```sh$/ { block++; inside = 1; next }
    /^```$/ { inside = 0; next }
    inside && block == want && !/^#/ && NF { print }' "$top/README.md"
}
play=$(readme_command 1)
test_command=$(readme_command 2)
if [[ $(wc -l <<< "$play") != 1 || $play != *./build/quelt* ]]; then
  echo "quelt: cannot read the play command from README.md (its first sh block): '$play'" >&2
  exit 1
fi
if [[ $(wc -l <<< "$test_command") != 1 || $test_command != *tools/run-tests.sh* ]]; then
  echo "quelt: cannot read the test command from README.md (its second sh block):" \
    "'$test_command'" >&2
  exit 1
fi

root=$top/build-chroot-$release
record=$(mktemp "${TMPDIR:-/tmp}/quelt-chroot-packages.XXXXXX")
bootstrap_log=$(mktemp "${TMPDIR:-/tmp}/quelt-debootstrap.XXXXXX")

# The mounts under the chroot, deepest first.
chroot_mounts() {
  awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
remove_chroot() {
  [[ -e $root ]] || return 0
  local m
  # Processes still running inside (their root is the chroot) end first: asked to, so that an X
  # server removes its lock from the shared /tmp, and then killed.
  local signal pids
  for signal in TERM KILL; do
    pids=()
    for p in /proc/[0-9]*; do
      [[ $(readlink "$p/root" 2> /dev/null) == "$root" ]] && pids+=("${p#/proc/}")
    done
    ((${#pids[@]} > 0)) || break
    kill -"$signal" "${pids[@]}" 2> /dev/null || true
    [[ $signal == KILL ]] || sleep 3
  done
  while read -r m; do
    if [[ -n $m ]]; then umount "$m" 2> /dev/null || umount -l "$m" || true; fi
  done < <(chroot_mounts)
  if [[ -n $(chroot_mounts) ]]; then
    echo "quelt: still mounted, $root left in place: $(chroot_mounts | tr '\n' ' ')" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  remove_chroot || rc=1
  quelt_remove_recorded "$record" || rc=1
  rm -f "$record" "$bootstrap_log"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
started=$SECONDS
elapsed() { printf '%dm%02ds' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)); }

# Room for the system, the test packages and every build folder of the test command.
need_kib=$((12 * 1024 * 1024))
avail=$(df --output=avail -k "$top" | tail -1)
if ((avail < need_kib)); then
  echo "quelt: $((avail / 1024 / 1024)) GiB free beside $top; the chroot check needs 12 GiB" >&2
  exit 1
fi

if ! command -v debootstrap > /dev/null; then
  echo "== installing debootstrap (removed again at the end)"
  apt-get update -qq -o DPkg::Lock::Timeout=300
  quelt_apt_install_recorded "$record" debootstrap
fi

remove_chroot # what an earlier run that was killed outright may have left
keyring=()
[[ -r /usr/share/keyrings/debian-archive-keyring.gpg ]] &&
  keyring=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
echo "== a minimal Debian $release in $root, from the machine's Debian source"
if ! debootstrap --variant=minbase "${keyring[@]}" "$release" "$root" "$mirror" \
  > "$bootstrap_log" 2>&1; then
  tail -30 "$bootstrap_log" | sed "s|$mirror|<the Debian source>|g" >&2
  echo "quelt: debootstrap failed" >&2
  exit 1
fi
echo "debootstrap done after $(elapsed)"

# No service starts inside; a few devices, the pseudo-terminals and memory for /dev/shm.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
for d in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
  IFS=: read -r name major minor <<< "$d"
  mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
mkdir -p "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t sysfs -o ro sys "$root/sys"
mount -t tmpfs -o mode=755,nosuid,nodev run "$root/run"
mount --bind /tmp "$root/tmp"

# The committed tree, as a clone would have it.
work=/root/quelt
git init -q "$root$work"
git -C "$root$work" fetch -q "$top" HEAD
git -C "$root$work" checkout -q --detach FETCH_HEAD
if [[ $(git -C "$root$work" rev-parse HEAD) != "$head" ]]; then
  echo "quelt: the clone in the chroot is not at $head" >&2
  exit 1
fi
[[ -z $(git -C "$top" status --porcelain --untracked-files=no) ]] ||
  echo "note: changes not yet committed are not in the chroot"

# Runs bash in the chroot in a process namespace of its own: whatever it leaves running ends with
# it. That bash is the namespace's first process and runs the command as its child (a first
# process gets no signal it has no handler for); afterwards it gives what the command left
# ending up to 10 seconds to end (xvfb-run, for one, does not wait for its X server to remove
# its lock from /tmp). The environment is a root login's, with the QUELT_* variables of this
# one. It runs in the background, so that Ctrl-C reaches this script's trap at once (unshare
# itself waits through it).
in_chroot() {
  local vars=() v pid
  while IFS= read -r v; do vars+=("$v"); done < <(env | grep '^QUELT_' |
    grep -v '^QUELT_CHROOT_NAMESPACE=')
  unshare --pid --fork --kill-child --mount-proc="$root/proc" \
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    "${vars[@]}" bash -c "cd $work && { $1
}; status=\$?
for ((i = 0; i < 100; i++)); do
  left=(/proc/[0-9]*)
  ((\${#left[@]} > 1)) || break
  sleep 0.1
done
exit \$status" &
  pid=$!
  wait "$pid"
}

# The window, shown and left again as a player would: the play command runs under Xvfb; when the
# game's window shows, a click opens the Game menu and Down, Down, Return choose Exit. The game
# must then end by itself, with status 0.
cat > "$root/root/play-check.sh" << 'EOF'
set -uo pipefail
play=$1
bash -c "$play" &
game=$!
window=
for ((i = 0; i < 3600; i++)); do
  window=$(xdotool search --onlyvisible --name '^Quelt' 2> /dev/null | awk 'NR == 1')
  [[ -n $window ]] && break
  kill -0 "$game" 2> /dev/null || break
  sleep 1
done
if [[ -z $window ]]; then
  kill "$game" 2> /dev/null
  wait "$game"
  echo "quelt: the play command showed no window (status $?)" >&2
  exit 1
fi
sleep 2
echo "the window shows: '$(xdotool getwindowname "$window")'," \
  "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') pixels"
xdotool mousemove --window "$window" 20 9 click 1
sleep 1
xdotool key Down Down Return
for ((i = 0; i < 20; i++)); do
  kill -0 "$game" 2> /dev/null || break
  sleep 0.5
done
if kill -0 "$game" 2> /dev/null; then
  echo "quelt: the game is still running after Game > Exit" >&2
  kill "$game"
  exit 1
fi
wait "$game"
rc=$?
echo "the game ended through Game > Exit with status $rc"
exit "$rc"
EOF

echo "== the README's play command in the chroot, under Xvfb: $play"
in_chroot "apt-get update -qq && source tools/packages.sh &&
  quelt_apt_install_recorded /root/driver-packages xvfb xauth xdotool > /dev/null"
QUELT_README_PLAY=$play in_chroot \
  "xvfb-run -a -s '-screen 0 1024x768x24' bash /root/play-check.sh \"\$QUELT_README_PLAY\""
# The play command has since installed packages that need some of the same libraries: the
# driver's three go again with what nothing else needs.
in_chroot "apt-mark auto \$(cut -d' ' -f1 /root/driver-packages) > /dev/null &&
  apt-get purge -qq --autoremove xvfb xauth xdotool > /dev/null"
echo "play command passed after $(elapsed)"

echo "== the README's test command in the chroot: $test_command"
in_chroot "$test_command"
echo "quelt: Debian $release: the play command and the test command passed in $(elapsed)"
