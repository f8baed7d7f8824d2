# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
#
# Shell functions for the scripts in tools/ that install Debian packages and take them away
# again. Sourced, not run.
#
# A record (a file) holds one line per package that an install added: "NAME STATE", NAME as
# dpkg names it and STATE what dpkg knew of it before ("absent", or its two-letter status such
# as "rc" for a package removed earlier with its configuration files left). Removing a record
# brings each package back to that state and touches nothing else.

# Runs a command as root: itself when root, through sudo otherwise. Fails with one line when
# neither is possible, naming WHAT needs root.
quelt_as_root() {
  local what=$1
  shift
  if ((EUID == 0)); then
    "$@"
  elif command -v sudo > /dev/null; then
    sudo "$@"
  else
    echo "quelt: $what; run this as root or install sudo" >&2
    return 1
  fi
}

# True when root rights are at hand without asking for a password.
quelt_root_without_asking() {
  ((EUID == 0)) || { command -v sudo > /dev/null && sudo -n true 2> /dev/null; }
}

# The packages dpkg knows, one "STATUS NAME VERSION" line each, sorted by name; those it only
# remembers as not installed or purged ("un", "pn") count as absent. Reads dpkg's database, or
# with FILE a listing that quelt_apt_hooks' snapshot hook wrote.
quelt_dpkg_snapshot() {
  local dump=(dpkg-query -W -f='${db:Status-Abbrev}|${binary:Package}|${Version}\n')
  if (($# > 0)); then dump=(cat "$1"); fi
  "${dump[@]}" |
    awk -F'|' '{ s = substr($1, 1, 2); if (s != "un" && s != "pn") print s, $2, $3 }' | LC_ALL=C sort -k2,2
}

# Writes into the folder DIR the two commands that apt-get runs, as root, inside its own run
# while it holds the package lock (no other apt client or dpkg can change anything then):
# - DIR/snapshot before|after lists dpkg's database into DIR/before (once, just before apt-get
#   first calls dpkg) or DIR/after (just after it last did); run by DPkg::Pre-Invoke and
#   DPkg::Post-Invoke.
# - DIR/guard reads the plan apt-get is about to carry out (DPkg::Pre-Install-Pkgs, protocol
#   version 2) and fails, so that apt-get stops before dpkg runs, unless the plan removes or
#   purges packages named in DIR/allowed and does nothing else. apt-get runs it by its path,
#   the name it gives its settings, so where the folder cannot run programs nothing is removed.
quelt_apt_hooks() {
  local dir=$1
  cat > "$dir/snapshot" << 'EOF'
#!/bin/sh
# $1 is "before" or "after"; the first "before" of the run is kept, the last "after".
out=$(dirname "$0")/$1
[ "$1" = before ] && [ -e "$out" ] && exit 0
dpkg-query -W -f='${db:Status-Abbrev}|${binary:Package}|${Version}\n' > "$out.part" &&
  mv "$out.part" "$out"
EOF
  cat > "$dir/guard" << 'EOF'
#!/bin/sh
# apt's plan on standard input: "VERSION 2", its configuration up to a blank line, then one
# line per package: NAME OLD-VERSION DIRECTION NEW-VERSION ACTION.
exec awk -v allowed="$(dirname "$0")/allowed" '
  BEGIN { while ((getline name < allowed) > 0) { sub(/:.*/, "", name); ok[name] = 1 } }
  NR == 1 {
    if ($0 != "VERSION 2") { bad = "apt sent its plan as " $0 ", not as VERSION 2"; exit }
    next
  }
  !body { body = ($0 == ""); next }
  NF != 5 { bad = "apt sent the plan line \"" $0 "\""; exit }
  { name = $1; sub(/:.*/, "", name); ++lines }
  $5 != "**REMOVE**" || !(name in ok) { others = others " " name }
  END {
    if (bad == "" && lines == 0) bad = "apt sent no plan"
    if (bad != "") { print "quelt: " bad "; nothing removed" > "/dev/stderr"; exit 1 }
    if (others != "") {
      print "quelt: nothing removed: apt would also change" others > "/dev/stderr"; exit 1
    }
  }'
EOF
  chmod +x "$dir/snapshot" "$dir/guard"
}

# A folder for quelt_apt_hooks whose name apt can take in a configuration key (no space, no
# colon); the caller removes it.
quelt_apt_hook_dir() {
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/quelt-apt.XXXXXX")
  if [[ $dir == *[[:space:]:]* ]]; then
    rmdir "$dir"
    dir=$(mktemp -d /tmp/quelt-apt.XXXXXX)
  fi
  chmod 755 "$dir"
  echo "$dir"
}

# apt-get install with the given arguments (as root), appending to RECORD every package that
# this apt-get run installed: one that was not installed before it called dpkg and is after.
# Both listings are taken by apt-get itself under its lock (quelt_apt_hooks), so a package that
# another apt client installs meanwhile, for instance while this run waits for the lock, is not
# recorded and so never removed. Packages apt upgrades are named, not recorded: an older
# version cannot be brought back from the archive.
quelt_apt_install_recorded() {
  local record=$1
  shift
  local dir
  dir=$(quelt_apt_hook_dir)
  quelt_apt_hooks "$dir"
  local rc=0
  quelt_as_root "installing packages needs root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 \
    -o APT::Keep-Downloaded-Packages=false \
    -o "DPkg::Pre-Invoke::=sh $dir/snapshot before" \
    -o "DPkg::Post-Invoke::=sh $dir/snapshot after" \
    "$@" || rc=$?
  if [[ -e $dir/before && ! -e $dir/after ]]; then
    # dpkg failed part-way and apt-get stopped: what is installed now, read after its lock.
    echo "quelt: apt-get stopped before it finished; recording what dpkg shows now" >&2
    sh "$dir/snapshot" after || rc=1
  fi
  if [[ -e $dir/before ]]; then
    local before after
    before=$(quelt_dpkg_snapshot "$dir/before")
    after=$(quelt_dpkg_snapshot "$dir/after")
    # Installed now ("ii"), and before absent or in another state.
    LC_ALL=C join -1 2 -2 2 -a 2 -e absent -o 2.2,1.1,2.1 <(echo "$before") <(echo "$after") |
      awk '$3 == "ii" && $2 != "ii" { print $1, $2 }' >> "$record"
    local upgraded
    upgraded=$(LC_ALL=C join -1 2 -2 2 -o 1.2,1.3,2.3 <(echo "$before") <(echo "$after") |
      awk '$2 != $3 { print $1 }')
    if [[ -n $upgraded ]]; then
      echo "quelt: apt upgraded, and this cannot be undone: $(echo $upgraded)" >&2
    fi
  fi
  rm -rf "$dir"
  return "$rc"
}

# Brings every package in RECORD back to its state before it was installed, after checking
# that apt would remove nothing else. Returns non-zero, and says why, if it removed nothing.
quelt_remove_recorded() {
  local record=$1
  [[ -s $record ]] || return 0
  local name state now purge=() remove=()
  while read -r name state; do
    now=$(dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2> /dev/null | cut -c1-2) || true
    [[ $now == ii ]] || continue
    if [[ $state == absent ]]; then purge+=("$name"); else remove+=("$name"); fi
  done < <(sort -u "$record")
  ((${#purge[@]} + ${#remove[@]} > 0)) || return 0

  # What apt would take away: exactly the recorded packages, or nothing at all.
  local wanted others
  wanted=$(printf '%s\n' "${purge[@]}" "${remove[@]}" | sed 's/:.*//' | LC_ALL=C sort -u)
  others=$(apt-get -s -o Debug::NoLocking=1 purge "${purge[@]}" "${remove[@]}" 2> /dev/null |
    awk '$1 == "Purg" || $1 == "Remv" { print $2 }' | sed 's/:.*//' | LC_ALL=C sort -u |
    LC_ALL=C comm -13 <(echo "$wanted") -)
  if [[ -n $others ]]; then
    echo "quelt: left installed: $(echo $wanted); removing them would also remove" \
      "$(echo $others)" >&2
    return 1
  fi
  echo "removing the packages this run installed: $(echo $wanted)"
  # The check above is made before apt-get's lock; apt-get makes it again under its lock, on
  # the plan it is about to carry out, and removes nothing when another apt client has since
  # installed a package that needs one of them.
  local dir rc=0
  dir=$(quelt_apt_hook_dir)
  quelt_apt_hooks "$dir"
  echo "$wanted" > "$dir/allowed"
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300
    -o "DPkg::Pre-Install-Pkgs::=$dir/guard" -o "DPkg::Tools::Options::$dir/guard::Version=2")
  # Packages dpkg knew before (with configuration files left) go back to that state first.
  if ((${#remove[@]} > 0)); then
    quelt_as_root "removing packages needs root" "${apt[@]}" remove "${remove[@]}" > /dev/null ||
      rc=1
  fi
  if ((rc == 0 && ${#purge[@]} > 0)); then
    quelt_as_root "removing packages needs root" "${apt[@]}" purge "${purge[@]}" > /dev/null ||
      rc=1
  fi
  rm -rf "$dir"
  if ((rc != 0)); then
    echo "quelt: left installed: $(echo $wanted)" >&2
  fi
  return "$rc"
}
