#!/usr/bin/env bash
# The README's "Install it" on a fresh Debian 12 (ACHSPROBE_DEB_SUITE=trixie:
# Debian 13), twice over, in clean roots made by debootstrap (minbase):
#  1. as a new user with sudo: the README's steps verbatim in a copy of this
#     source tree (they install what building needs, build, make the .deb and
#     install it); then `achsprobe --version` and the dialog there.
#  2. that .deb into another clean root, as `apt-get install ./…deb` would
#     bring it onto a machine that has built nothing: only runtime packages
#     may come along; then the installed program by its lower-case name,
#     and removing and purging the package. Modules must not be loaded
#     there (a chroot).
# Needs root (debootstrap, chroot). The clean root is kept as a tarball in
# build-deb/ and unpacked afresh for each check; ACHSPROBE_DEB_FRESH=1 makes it anew.
suite=${ACHSPROBE_DEB_SUITE:-bookworm}
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh needs root (debootstrap and chroot)." >&2; exit 1; }
achsprobe_install_missing debootstrap
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$root_dir/build-deb
mkdir -p "$work"
start=$SECONDS
say() { echo "check-deb [$((SECONDS - start)) s]: $*" >&2; }

# The README's steps: the first shell block after "## Install it".
steps=$(awk '/^## Install it/ {section = 1; next}
             section && /^```sh/ {block = 1; next}
             block && /^```/ {exit}
             block {print}' "$root_dir/README.md")
[ -n "$steps" ] || { echo "README.md has no shell block under \"## Install it\"" >&2; exit 1; }

# The mirror apt uses here.
mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
  | awk '{print $2}' | head -n1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
base=$work/minbase-$suite.tar
if [ ! -s "$base" ] || [ "${ACHSPROBE_DEB_FRESH:-}" = 1 ]; then
  rm -rf "$work/minbase"
  say "debootstrap --variant=minbase $suite from $mirror"
  debootstrap --variant=minbase "$suite" "$work/minbase" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
  tar -C "$work/minbase" -cf "$base" .
  rm -rf "$work/minbase"
fi

chroot_dir=
cleanup() {
  [ -n "$chroot_dir" ] || return 0
  umount "$chroot_dir/proc" 2>/dev/null || true
  rm -rf "$chroot_dir"
}
trap cleanup EXIT
fresh_root() {
  cleanup
  chroot_dir=$work/$1
  rm -rf "$chroot_dir"
  mkdir -p "$chroot_dir"
  tar -C "$chroot_dir" -xf "$base"
  cp /etc/resolv.conf /etc/hosts "$chroot_dir/etc/"
  mount -t proc proc "$chroot_dir/proc"
}
in_root() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
as_user() { chroot "$chroot_dir" /usr/sbin/runuser -u user -- /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/user LANG=C.UTF-8 "$@"; }
quiet() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "failed: $*; log: $log" >&2; exit 1; }
}
# The installed program: its version, and its dialog staying up 5 s on Qt's
# offscreen platform.
check_program() {
  local run=$1 command=$2 version status
  version=$($run "$command" --version | head -n1)
  [ "$version" = "Achsprobe $(sed -n 's/^project(Achsprobe VERSION \([0-9.]*\).*/\1/p' "$root_dir/CMakeLists.txt")" ] \
    || { echo "$command --version said: $version" >&2; exit 1; }
  say "$command --version: $version"
  set +e
  $run QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 5 "$command" --port sim >"$work/run.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 124 ] || grep -qiE 'fatal|could not|abort|error' "$work/run.log"; then
    echo "The installed program did not stay up on the offscreen platform (exit status $status):" >&2
    cat "$work/run.log" >&2
    exit 1
  fi
  say "$command: the dialog started on the offscreen platform and stayed up"
}

# 1. The README's steps, as a user with sudo, as a desktop install sets one up.
fresh_root build
quiet "$work/sudo.log" in_root apt-get install -y -qq --no-install-recommends sudo
in_root useradd -m -s /bin/bash user
echo 'user ALL=(ALL) NOPASSWD: ALL' >"$chroot_dir/etc/sudoers.d/user"
mkdir -p "$chroot_dir/home/user/achsprobe"
# The tree as it is here, uncommitted changes too, without build folders.
git -C "$root_dir" ls-files -z --cached --others --exclude-standard \
  | tar -C "$root_dir" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$chroot_dir/home/user/achsprobe" -xf -
in_root chown -R user:user /home/user/achsprobe
say "the README's install steps, verbatim, as a user with sudo:"
sed 's/^/  /' <<<"$steps" >&2
steps_start=$SECONDS
# apt-get asks before it installs: the user says yes.
quiet "$work/steps.log" as_user bash -euo pipefail -c "cd ~/achsprobe && $steps" < <(yes)
say "the steps took $((SECONDS - steps_start)) s; their output is in $work/steps.log"
check_program as_user achsprobe
deb=$(ls "$chroot_dir"/home/user/achsprobe/build-run/achsprobe_*.deb)
cp "$deb" "$work/"
deb=$work/$(basename "$deb")

# 2. That package alone, into a clean root.
fresh_root clean
cp "$deb" "$chroot_dir/tmp/"
# modprobe must not run in a chroot: one that did leaves a trace here.
printf '#!/bin/sh\necho "$@" >>/tmp/modprobe-ran\n' >"$chroot_dir/usr/local/sbin/modprobe"
chmod 755 "$chroot_dir/usr/local/sbin/modprobe"
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/before.txt"
quiet "$work/update.log" in_root apt-get update -qq
quiet "$work/install.log" in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "/tmp/$(basename "$deb")"
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/after.txt"
added=$(comm -13 "$work/before.txt" "$work/after.txt")
say "apt-get install ./$(basename "$deb") brought $(echo "$added" | wc -l) packages (list: $work/after.txt)"
# Nothing for building or testing may come along.
if unwanted=$(echo "$added" | grep -E -- '-dev$|gtest|gmock|benchmark|cmake|ninja|^g\+\+|^gcc'); then
  echo "The package pulled what running does not need:" $unwanted >&2
  exit 1
fi
check_program in_root achsprobe
[ "$(in_root readlink -f /usr/bin/achsprobe)" = /usr/bin/Achsprobe ] || { echo "achsprobe is not a link to Achsprobe" >&2; exit 1; }
in_root test -s /usr/share/man/man1/achsprobe.1.gz || { echo "no man page under the name achsprobe" >&2; exit 1; }
in_root test -s /usr/share/doc/achsprobe/copyright || { echo "no copyright file" >&2; exit 1; }
quiet "$work/remove.log" in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y achsprobe
if in_root test -e /tmp/modprobe-ran; then
  echo "The maintainer scripts ran modprobe in a chroot: $(cat "$chroot_dir/tmp/modprobe-ran")" >&2
  exit 1
fi
in_root test ! -e /usr/bin/Achsprobe || { echo "purging left /usr/bin/Achsprobe" >&2; exit 1; }
say "installed, started, removed and purged in a clean root; no module loaded in the chroot"
