#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Tries the README's two commands as a new user would, on a fresh minimal Debian system:
#
#   tools/test-on-debian.sh [--packages FILE] [--user] RELEASE     RELEASE: bookworm, trixie, sid
#
# As root, mmdebstrap makes a minimal Debian (variant minbase) of RELEASE from the machine's
# Debian archive, or with --packages one that holds the packages FILE names (the first word of
# each line not starting with #; with --user also sudo) and what they depend on, in mount and
# process namespaces of its own and in a folder build-debian-RELEASE.* of the work tree, and runs
# this script again as its customize hook, with /dev, /proc and /sys mounted in the new system. That clones the committed tree (HEAD)
# into it, runs the README's play command there until the game's window shows on an X server of
# this machine (Xvfb) and leaves the game through Game > Exit (xdotool, from outside too), runs
# the README's test command exactly as written, and checks that the test packages stay, that a
# second tools/install-deps.sh --test installs nothing and that dpkg knows no quelt. It compares
# dpkg's list before and after (additions only), shows what each command's removal would take
# (apt-get -s purge --autoremove: nothing the system had before) and checks that none of the
# installed game's own test packages (desktops, sound servers, accessibility bus) came onto the
# system. With --user an ordinary user, player, with sudo, runs both commands in a clone of
# its own; afterwards nothing in /tmp is the user's and every file of the clone is. mmdebstrap
# writes the system nowhere (/dev/null) and removes what it made; its folder goes however the
# script ends (also on Ctrl-C).
#
# The new system shares the machine's /tmp, so that its X servers choose display numbers that
# the machine's own are not using (their sockets meet in the one network namespace).
#
# Exits 0 when both commands passed, 75 (with one line) when the Debian archive cannot be
# reached at all, and 1 otherwise. Variables named QUELT_*, DEB_BUILD_OPTIONS and OMP_NUM_THREADS
# (the cores nproc reports) are passed into the new system's commands.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=/root/quelt
user=root
if [[ ${QUELT_AS_USER:-} == 1 ]]; then
  work=/home/player/quelt
  user=player
fi
home=$(dirname "$work")

# Starts the shell command $2 in the new system at $1, in the clone, as a login of $user would (with
# its runtime folder /run/user/ID), with the variables QUELT_*, DEB_BUILD_OPTIONS, OMP_NUM_THREADS
# and any VARIABLE=VALUE after $2, as a background job whose process id it leaves in $job. The
# command runs in mount and process namespaces of its own, whose root the new system is (pivot_root,
# not chroot: a chrooted process may make no user namespace, which mmdebstrap's unshare mode needs
# for a user): the machine's /tmp is mounted there only for it, and what the command leaves running
# ends with it, as $user (setpriv, which runs the command in its own place: it stays the namespace's
# first process). The namespace's first process runs the command as its child (a first process gets
# no signal it has no handler for) and then gives what the command left up to 10 seconds to end
# (xvfb-run, for one, does not wait for its X server to remove its lock from /tmp). unshare itself
# lets Ctrl-C pass; the command gets it, with the default a background job would lose.
start_in_system() {
  local root=$1 command=$2 vars=() v
  shift 2
  while IFS= read -r v; do
    vars+=("$v")
  done < <(env | grep -E '^(QUELT_|DEB_BUILD_OPTIONS=|OMP_NUM_THREADS=)')
  unshare --mount --pid --fork --kill-child --mount-proc="$root/proc" \
    sh -c 'mount --make-rprivate / && mount --rbind "$0" "$0" && mount --bind /tmp "$0/tmp" &&
      cd "$0" && pivot_root . . && umount -l . && exec "$@"' "$root" \
    /usr/bin/setpriv --reuid="$uid" --regid="$gid" --init-groups \
    /usr/bin/env --default-signal=INT -i HOME="$home" USER="$user" LOGNAME="$user" \
    SHELL=/bin/bash TERM="${TERM:-dumb}" LANG=C.UTF-8 XDG_RUNTIME_DIR="/run/user/$uid" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${vars[@]}" "$@" \
    bash -c "cd $work && { $command
}; status=\$?
for ((i = 0; i < 100; i++)); do
  left=(/proc/[0-9]*)
  ((\${#left[@]} > 1)) || break
  sleep 0.1
done
exit \$status" &
  job=$!
}
# The same, waiting for the command's end: in the background, so that Ctrl-C reaches the trap
# below at once.
in_system() {
  start_in_system "$@"
  wait "$job"
}

# On Ctrl-C, which the new system's commands also get, they have 10 seconds to end by
# themselves (and clean up after them), and are then killed with their namespace; the X server
# of the play check, which keeps a process group of its own and so does not get Ctrl-C, is asked
# to end and removes its lock and socket from the machine's /tmp.
interrupted() {
  if [[ -n ${job:-} ]]; then
    for ((i = 0; i < 100; i++)); do
      kill -0 "$job" 2> /dev/null || break
      sleep 0.1
    done
    kill -KILL "$job" 2> /dev/null || true
  fi
  [[ -z ${xvfb:-} ]] || kill "$xvfb" 2> /dev/null || true
  exit 130
}

# The window, shown and left again as a player would: the play command runs in the new system
# at $1 with the display of an Xvfb outside it; when the game's window shows, a click opens the
# Game menu and Down, Down, Return choose Exit. The play command must then end by itself, with
# status 0.
play_check() {
  local rc=0
  # Xvfb chooses a display that no X server is using, in this system or the new one.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$QUELT_SCRATCH/display" \
    2> "$QUELT_SCRATCH/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [[ -s $QUELT_SCRATCH/display ]] && break
    sleep 0.1
  done
  if [[ -s $QUELT_SCRATCH/display ]]; then
    DISPLAY=:$(cat "$QUELT_SCRATCH/display")
    export DISPLAY
    start_in_system "$1" "$QUELT_README_PLAY" DISPLAY="$DISPLAY"
    leave_game || rc=$?
    unset DISPLAY
  else
    echo "quelt: Xvfb did not start: $(cat "$QUELT_SCRATCH/xvfb.log")" >&2
    rc=1
  fi
  kill "$xvfb"
  wait "$xvfb" || true
  xvfb=
  return "$rc"
}
# Finds the window of the play command, the job $job, on DISPLAY and leaves it through
# Game > Exit; the command is killed if it does not end so.
leave_game() {
  local window rc=0
  window=
  for ((i = 0; i < 3600; i++)); do
    window=$(timeout 10 xdotool search --onlyvisible --name '^Quelt' 2> /dev/null |
      awk 'NR == 1' || true)
    [[ -n $window ]] && break
    kill -0 "$job" 2> /dev/null || break
    sleep 1
  done
  if [[ -z $window ]]; then
    if kill -0 "$job" 2> /dev/null; then
      kill -KILL "$job"
      echo "quelt: the play command showed no window within an hour" >&2
    else
      wait "$job" || rc=$?
      echo "quelt: the play command showed no window (status $rc)" >&2
    fi
    return 1
  fi
  sleep 2
  echo "the window shows: '$(xdotool getwindowname "$window")'," \
    "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p') pixels"
  # A click that comes while a busy machine still readies the window can be lost: the whole
  # choice is made again, up to three times, while the window stays (its menu closed first).
  for _ in 1 2 3; do
    xdotool mousemove --window "$window" 20 9 click 1
    sleep 1
    xdotool key Down Down Return
    for ((i = 0; i < 10; i++)); do
      xdotool getwindowname "$window" > /dev/null 2>&1 || break 2
      sleep 0.5
    done
    xdotool key Escape Escape
  done
  # The command's namespace ends when what the game left has ended too (up to 10 seconds).
  for ((i = 0; i < 60; i++)); do
    kill -0 "$job" 2> /dev/null || break
    sleep 0.5
  done
  if kill -0 "$job" 2> /dev/null; then
    kill -KILL "$job"
    echo "quelt: the game is still running after Game > Exit" >&2
    return 1
  fi
  wait "$job" || rc=$?
  echo "the game ended through Game > Exit with status $rc"
  return "$rc"
}

# mmdebstrap's customize hook, in its namespaces: $1 is the new system.
customize() {
  local root=$1 started=$SECONDS
  trap interrupted INT TERM
  if [[ $user != root ]]; then
    # An ordinary user with sudo, and subordinate ids for mmdebstrap's unshare mode.
    chroot "$root" adduser --quiet --disabled-password --comment "" "$user"
    chroot "$root" adduser --quiet "$user" sudo
    echo "$user ALL=(ALL) NOPASSWD: ALL" > "$root/etc/sudoers.d/$user"
    chmod 440 "$root/etc/sudoers.d/$user"
  fi
  uid=$(chroot "$root" id -u "$user") gid=$(chroot "$root" id -g "$user")
  # A login's own runtime folder, as systemd's login manager makes it.
  mkdir -p "$root/run/user"
  mkdir -m 700 "$root/run/user/$uid"
  chroot "$root" chown "$user:" "/run/user/$uid"
  # The installed packages, as dpkg names them (with the architecture where several may be
  # installed), and their versions.
  export LC_ALL=C
  packages() { chroot "$root" dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' |
    awk '$1 == "ii" { print $2, $3 }' | sort; }
  packages > "$QUELT_SCRATCH/before"
  if [[ -n ${QUELT_PACKAGES:-} ]]; then
    listed=$(tr ',' '\n' <<< "$QUELT_PACKAGES" | sort)
    extra=$(comm -13 <(echo "$listed") <(cut -d' ' -f1 "$QUELT_SCRATCH/before"))
    missing=$(comm -23 <(echo "$listed") <(cut -d' ' -f1 "$QUELT_SCRATCH/before"))
    # The archive has the listed packages at its versions of today, whose dependencies may
    # bring a few more.
    echo "the new system holds $(wc -l < "$QUELT_SCRATCH/before") packages; listed but missing:" \
      "${missing:-none}; not listed, brought by the listed ones:" ${extra:-none}
    [[ -z $missing ]] || return 1
  fi
  elapsed() { printf '%dm%02ds' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)); }
  # The committed tree, as a clone would have it.
  git init -q "$root$work"
  git -C "$root$work" fetch -q "$top" HEAD
  git -C "$root$work" checkout -q --detach FETCH_HEAD
  [[ $(git -C "$root$work" rev-parse HEAD) == "$QUELT_HEAD" ]] || {
    echo "quelt: the clone in the new system is not at $QUELT_HEAD" >&2
    return 1
  }
  chroot "$root" chown -R "$user:" "$work"

  echo "== the README's play command in the new system, on Xvfb: $QUELT_README_PLAY"
  play_check "$root"
  echo "play command passed after $(elapsed)"
  removal "$root" quelt-play-deps

  echo "== the README's test command in the new system: $QUELT_README_TEST"
  in_system "$root" "$QUELT_README_TEST"
  echo "test command passed after $(elapsed)"

  echo "== the test packages stay, installed once, and the game is not"
  in_system "$root" '
    dpkg-query -W -f="\${Package} \${Version} is installed\n" quelt-test-deps || exit 1
    again=$(bash tools/install-deps.sh --test) || exit 1
    echo "a second tools/install-deps.sh --test: $again"
    [[ $again == *" is installed with every package it lists" ]] || exit 1
    if dpkg-query -W -f="\${db:Status-Abbrev}" quelt 2> /dev/null | grep -qv "^un"; then
      echo "quelt: dpkg knows quelt after the test command" >&2
      exit 1
    fi
    echo "dpkg knows no quelt"'
  removal "$root" quelt-test-deps

  echo "== dpkg's list before and after: additions only"
  packages > "$QUELT_SCRATCH/after"
  changed=$(comm -23 "$QUELT_SCRATCH/before" "$QUELT_SCRATCH/after")
  echo "added: $(comm -13 "$QUELT_SCRATCH/before" "$QUELT_SCRATCH/after" | wc -l) packages;" \
    "removed or changed: ${changed:-none}"
  [[ -z $changed ]] || return 1
  # The installed game's suites bring these into autopkgtest's throwaway system only.
  local p came=
  for p in gnome-shell mutter kwin-wayland pulseaudio pipewire at-spi2-core python3-pyatspi; do
    grep -q "^$p " "$QUELT_SCRATCH/before" || ! grep -q "^$p " "$QUELT_SCRATCH/after" ||
      came+=" $p"
  done
  echo "of gnome-shell, mutter, kwin-wayland, pulseaudio, pipewire, at-spi2-core and" \
    "python3-pyatspi, dpkg lists now what it listed before, and${came:- none} besides"
  [[ -z $came ]] || return 1
  if [[ $user != root ]]; then
    echo "== $user's files: none in /tmp, and the whole clone"
    local left
    # The commands ran with this machine's /tmp: what is the user's there and new since.
    left=$(find /tmp -uid "$uid" -newer "$QUELT_SCRATCH/before"
      chroot "$root" find /tmp -user "$user"
      chroot "$root" find "$work" ! -user "$user")
    echo "in /tmp or not $user's in $work: ${left:-nothing}"
    [[ -z $left ]] || return 1
  fi
}

# What apt-get -s purge --autoremove PACKAGE would remove from the system at $1: a count and
# the names, none of which may have been there before the README's commands.
removal() {
  local purged had
  purged=$(chroot "$1" apt-get -s purge --autoremove "$2" | awk '$1 == "Purg" { print $2 }')
  had=$(grep -xF -f <(cut -d' ' -f1 "$QUELT_SCRATCH/before" | sed 's/:.*//') <<< "$purged" || true)
  echo "apt-get -s purge --autoremove $2: $(grep -c . <<< "$purged") packages" \
    "($(paste -sd' ' <<< "$purged" | cut -c1-300)...); of them there before: ${had:-none}"
  [[ -n $purged && -z $had ]]
}

if [[ ${1:-} == --customize ]]; then
  customize "$2"
  exit
fi

export QUELT_PACKAGES='' QUELT_AS_USER=''
while [[ ${1:-} == --* ]]; do
  case $1 in
    --packages)
      QUELT_PACKAGES=$(awk '!/^#/ && NF { print $1 }' "${2:?--packages needs a FILE}" | paste -sd,)
      shift 2
      ;;
    --user)
      QUELT_AS_USER=1
      shift
      ;;
    *) break ;;
  esac
done
if (($# != 1)) || [[ ! $1 =~ ^(bookworm|trixie|sid)$ ]]; then
  echo "usage: $0 [--packages FILE] [--user] bookworm|trixie|sid" >&2
  exit 2
fi
release=$1
variant=(--variant=minbase)
if [[ -n $QUELT_PACKAGES ]]; then
  [[ -z $QUELT_AS_USER ]] || QUELT_PACKAGES+=,sudo
  variant=(--variant=apt --include="$QUELT_PACKAGES")
elif [[ -n $QUELT_AS_USER ]]; then
  variant+=("--include=adduser,sudo")
fi
if ((EUID != 0)); then
  echo "quelt: tools/test-on-debian.sh needs root (mmdebstrap, chroot and mounts)" >&2
  exit 1
fi
for tool in mmdebstrap Xvfb xdotool git; do
  command -v "$tool" > /dev/null || {
    echo "quelt: tools/test-on-debian.sh needs $tool; tools/install-deps.sh --test installs it" >&2
    exit 1
  }
done

# The first Debian archive the machine's apt reads (not its security archive, nor another
# vendor's).
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Origin: Debian' \
  'Label: Debian' | awk 'NR == 1')
if [[ -z $mirror ]]; then
  echo "quelt: the machine's apt knows no Debian archive (apt-get update reads them)" >&2
  exit 1
fi
mirror=${mirror%/}

# mmdebstrap's temporary folder, the new system, lies in TMPDIR; its hooks see it as
# QUELT_SCRATCH (mmdebstrap unsets TMPDIR for them). apt's unprivileged downloader reads in it.
export TMPDIR QUELT_SCRATCH
TMPDIR=$(mktemp -d "$top/build-debian-$release.XXXXXX")
QUELT_SCRATCH=$TMPDIR
chmod 755 "$TMPDIR"
trap 'rm -rf --one-file-system "$TMPDIR"' EXIT
trap 'exit 130' INT TERM

# Reachable at all? The release's signed index, or else the archive's root.
if ! timeout 60 /usr/lib/apt/apt-helper download-file "$mirror/dists/$release/InRelease" \
  "$TMPDIR/probe" > /dev/null 2>&1; then
  if ! timeout 60 /usr/lib/apt/apt-helper download-file "$mirror/" "$TMPDIR/probe" \
    > /dev/null 2>&1; then
    echo "quelt: the machine's Debian source cannot be reached; no check on a fresh $release"
    exit 75
  fi
  echo "quelt: the machine's Debian source has no release $release" >&2
  exit 1
fi

# The README's two commands: the one line of its first and of its second sh block.
readme_command() {
  awk -v want="$1" '
    /^```sh$/ { block++; inside = 1; next }
    /^```$/ { inside = 0; next }
    inside && block == want && !/^#/ && NF { print }' "$top/README.md"
}
export QUELT_README_PLAY QUELT_README_TEST QUELT_HEAD
QUELT_README_PLAY=$(readme_command 1)
QUELT_README_TEST=$(readme_command 2)
if [[ $(wc -l <<< "$QUELT_README_PLAY") != 1 || $QUELT_README_PLAY != *./build/quelt* ]]; then
  echo "quelt: cannot read the play command from README.md (its first sh block):" \
    "'$QUELT_README_PLAY'" >&2
  exit 1
fi
if [[ $(wc -l <<< "$QUELT_README_TEST") != 1 || $QUELT_README_TEST != *tools/run-tests.sh* ]]; then
  echo "quelt: cannot read the test command from README.md (its second sh block):" \
    "'$QUELT_README_TEST'" >&2
  exit 1
fi
QUELT_HEAD=$(git -C "$top" rev-parse --verify HEAD)
[[ -z $(git -C "$top" status --porcelain --untracked-files=no) ]] ||
  echo "note: changes not yet committed are not in the new system"

# Room for the system, the test packages and every build folder of the test command.
need_kib=$((12 * 1024 * 1024))
avail=$(df --output=avail -k "$TMPDIR" | tail -1)
if ((avail < need_kib)); then
  echo "quelt: $((avail / 1024 / 1024)) GiB free beside $top; the check needs 12 GiB" >&2
  exit 1
fi

started=$SECONDS
echo "== a minimal Debian $release from $mirror (mmdebstrap, in $TMPDIR)"
mmdebstrap --mode=unshare "${variant[@]}" \
  --customize-hook="bash $(printf %q "$top/tools/test-on-debian.sh") --customize \"\$1\"" \
  "$release" /dev/null "$mirror"
echo "quelt: Debian $release: the play command and the test command passed in" \
  "$(printf '%dm%02ds' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)))"
