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
# remembers as not installed or purged ("un", "pn") count as absent.
quelt_dpkg_snapshot() {
  dpkg-query -W -f='${db:Status-Abbrev}|${binary:Package}|${Version}\n' |
    awk -F'|' '{ s = substr($1, 1, 2); if (s != "un" && s != "pn") print s, $2, $3 }' | LC_ALL=C sort -k2,2
}

# apt-get install with the given arguments (as root), appending to RECORD every package that
# was not installed before and is afterwards. Packages apt upgrades are named, not recorded:
# an older version cannot be brought back from the archive.
quelt_apt_install_recorded() {
  local record=$1
  shift
  local before after
  before=$(mktemp) after=$(mktemp)
  quelt_dpkg_snapshot > "$before"
  local rc=0
  quelt_as_root "installing packages needs root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 \
    -o APT::Keep-Downloaded-Packages=false "$@" || rc=$?
  quelt_dpkg_snapshot > "$after"
  # Installed now ("ii"), and before absent or in another state.
  LC_ALL=C join -1 2 -2 2 -a 2 -e absent -o 2.2,1.1,2.1 "$before" "$after" |
    awk '$3 == "ii" && $2 != "ii" { print $1, $2 }' >> "$record"
  local upgraded
  upgraded=$(LC_ALL=C join -1 2 -2 2 -o 1.2,1.3,2.3 "$before" "$after" | awk '$2 != $3 { print $1 }')
  if [[ -n $upgraded ]]; then
    echo "quelt: apt upgraded, and this cannot be undone: $(echo $upgraded)" >&2
  fi
  rm -f "$before" "$after"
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
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300)
  # Packages dpkg knew before (with configuration files left) go back to that state first.
  if ((${#remove[@]} > 0)); then
    quelt_as_root "removing packages needs root" "${apt[@]}" remove "${remove[@]}" > /dev/null
  fi
  if ((${#purge[@]} > 0)); then
    quelt_as_root "removing packages needs root" "${apt[@]}" purge "${purge[@]}" > /dev/null
  fi
}
