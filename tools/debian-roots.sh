# shellcheck shell=bash
# Clean Debian roots (debootstrap --variant=minbase) from the mirror apt uses
# here, shared by check-deb.sh and test-in-debian.sh. Sourced; needs root.

# The Debian mirror of this machine's apt sources; Debian's own otherwise.
achsprobe_mirror() {
  local mirror
  mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
    | awk '{print $2}' | head -n1 || true)
  echo "${mirror:-http://deb.debian.org/debian}"
}

# Unstable's Release file is often past its Valid-Until on a mirror that is
# a snapshot: apt in that root alone is told not to mind.
achsprobe_root_apt_config() {
  local dir=$1 suite=$2
  case $suite in
    sid | unstable)
      echo 'Acquire::Check-Valid-Until "false";' >"$dir/etc/apt/apt.conf.d/99achsprobe-valid-until"
      ;;
  esac
}

# A root counts as made only once debootstrap has finished in it: the mark
# beside it ($dir.made, naming the suite) is written last, so a root that an
# interrupted run left half-made is found and made anew.
achsprobe_root_is_made() {
  local dir=$1 suite=$2
  [ "$(cat "$dir.made" 2>/dev/null)" = "$suite" ] && [ -x "$dir/usr/bin/apt-get" ] && chroot "$dir" /bin/true 2>/dev/null
}

# Makes a minbase root of $suite in $dir, logging to $log.
achsprobe_make_root() {
  local dir=$1 suite=$2 log=$3 mirror
  achsprobe_install_missing debootstrap
  achsprobe_remove_root "$dir"
  mirror=$(achsprobe_mirror)
  echo "debootstrap --variant=minbase $suite from $mirror" >&2
  if ! debootstrap --variant=minbase "$suite" "$dir" "$mirror" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "debootstrap of $suite failed; its log is $log" >&2
    return 1
  fi
  achsprobe_root_apt_config "$dir" "$suite"
  echo "$suite" >"$dir.made"
}

# What the kernel shows a program, bound into the root: /proc, /dev and /sys.
achsprobe_root_mount() {
  local dir=$1 fs
  for fs in proc dev sys; do
    mountpoint -q "$dir/$fs" && continue
    mount --rbind "/$fs" "$dir/$fs"
    mount --make-rslave "$dir/$fs"
  done
}

achsprobe_root_umount() {
  local dir=$1 fs
  for fs in sys dev proc; do
    mountpoint -q "$dir/$fs" 2>/dev/null || continue
    umount -R "$dir/$fs" 2>/dev/null || umount -R -l "$dir/$fs"
  done
}

# Removes a root, never through a mount that is still bound into it.
achsprobe_remove_root() {
  local dir=$1
  rm -f "$dir.made"
  [ -e "$dir" ] || return 0
  achsprobe_root_umount "$dir"
  if awk -v d="$(realpath "$dir")/" 'index($5 "/", d) == 1 {found = 1} END {exit !found}' /proc/self/mountinfo; then
    echo "$dir still has something mounted in it: not removed" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# Runs a command in the root as root, with a clean environment; variables
# may come first (NAME=value ...).
achsprobe_in_root() {
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 "$@"
}
