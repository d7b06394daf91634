#!/usr/bin/env bash
# Builds the Debian package and installs it into a clean Debian 12 root made
# by debootstrap (minbase), as a user's `apt-get install ./achsprobe_*.deb`
# would: only runtime dependencies may come with it. Then starts the
# installed program: --version, and the dialog on Qt's offscreen platform.
# Needs root (debootstrap, chroot). The clean root is kept as a tarball in
# build-deb/ and unpacked afresh for each check; ACHSPROBE_DEB_FRESH=1 makes it anew.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh needs root (debootstrap and chroot)." >&2; exit 1; }
achsprobe_install_missing debootstrap
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$root_dir/build-deb
mkdir -p "$work"

# The package, from the run command's build (without tests and benchmarks)
# unless ACHSPROBE_BUILD_DIR names another; tests install nothing.
if [ -z "${ACHSPROBE_BUILD_DIR:-}" ]; then
  ACHSPROBE_BUILD_DIR=$root_dir/build-run
  achsprobe_configure=(-DACHSPROBE_TESTS=OFF -DACHSPROBE_BENCH=OFF)
fi
achsprobe_build
(cd "$ACHSPROBE_BUILT_IN" && cpack -G DEB >/dev/null)
deb=$(ls "$ACHSPROBE_BUILT_IN"/achsprobe_*_*.deb)

# The mirror apt uses here.
mirror=$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
  | awk '{print $2}' | head -n1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
if [ ! -s "$work/minbase.tar" ] || [ "${ACHSPROBE_DEB_FRESH:-}" = 1 ]; then
  rm -rf "$work/minbase"
  echo "debootstrap --variant=minbase bookworm from $mirror" >&2
  debootstrap --variant=minbase bookworm "$work/minbase" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
  tar -C "$work/minbase" -cf "$work/minbase.tar" .
  rm -rf "$work/minbase"
fi

chroot_dir=$work/root
cleanup() {
  umount "$chroot_dir/proc" 2>/dev/null || true
  rm -rf "$chroot_dir"
}
trap cleanup EXIT
cleanup
mkdir -p "$chroot_dir"
tar -C "$chroot_dir" -xf "$work/minbase.tar"
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mount -t proc proc "$chroot_dir/proc"
cp "$deb" "$chroot_dir/tmp/"
in_root() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

in_root dpkg-query -W -f='${Package}\n' | sort >"$work/before.txt"
in_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" \
  >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; exit 1; }
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/after.txt"
added=$(comm -13 "$work/before.txt" "$work/after.txt")
echo "The package brought $(echo "$added" | wc -l) packages with it (list: $work/after.txt)." >&2
# Nothing for building or testing may come along.
if unwanted=$(echo "$added" | grep -E -- '-dev$|gtest|gmock|benchmark|cmake|ninja|^g\+\+|^gcc'); then
  echo "The package pulled what running does not need:" $unwanted >&2
  exit 1
fi

version=$(in_root Achsprobe --version)
[ "$version" = "Achsprobe $(cd "$ACHSPROBE_BUILT_IN" && grep -m1 CMAKE_PROJECT_VERSION: CMakeCache.txt | cut -d= -f2)" ] \
  || { echo "Achsprobe --version said: $version" >&2; exit 1; }
echo "Installed: $version" >&2

# The dialog runs until it is closed: still running after 5 s is a start.
set +e
in_root QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 5 Achsprobe --port sim >"$work/run.log" 2>&1
status=$?
set -e
if [ "$status" -ne 124 ] || grep -qiE 'fatal|could not|abort|error' "$work/run.log"; then
  echo "The installed program did not stay up on the offscreen platform (exit status $status):" >&2
  cat "$work/run.log" >&2
  exit 1
fi
echo "The installed dialog started on the offscreen platform and stayed up." >&2
