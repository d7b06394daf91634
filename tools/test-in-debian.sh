#!/usr/bin/env bash
# The test command (bash tools/test.sh) in a clean Debian root of the suite
# given (trixie, sid, ...), in a clone of the commit checked out here
# (uncommitted changes are not in it). Only the Linux build and its tests run
# there: no Windows build, emulated PC or fuzzing.
# The root is kept in build-<suite>/ and brought up to date on each run, the
# clone and its build folder too, so that a second run builds only what
# changed; a root left half-made is made anew, as is one that will not
# upgrade. Needs root (debootstrap, chroot, mount).
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# shellcheck source=debian-roots.sh
. "$(dirname "${BASH_SOURCE[0]}")/debian-roots.sh"
suite=${1:?"usage: $0 SUITE (trixie, sid, ...)"}
[ "$(id -u)" -eq 0 ] || { echo "test-in-debian.sh needs root (debootstrap, chroot and mount)." >&2; exit 1; }
# In a mount namespace of its own: what is bound into the root goes with the
# run however it ends, and a root left behind is only files to remove.
if [ -z "${ACHSPROBE_OWN_MOUNTS:-}" ]; then
  ACHSPROBE_OWN_MOUNTS=1 exec unshare --mount --propagation slave bash "${BASH_SOURCE[0]}" "$@"
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$source_dir/build-$suite
root=$work/root
mkdir -p "$work"
exec 9>"$work/lock"
flock 9
start=$SECONDS
say() { echo "test-in-debian $suite [$((SECONDS - start)) s]: $*" >&2; }
trap 'achsprobe_root_umount "$root"' EXIT

# Up to date, cheaply: the lists, then whatever changed in them.
update_root() {
  cp /etc/resolv.conf /etc/hosts "$root/etc/"
  achsprobe_in_root "$root" dpkg --configure -a &&
    achsprobe_in_root "$root" apt-get -o DPkg::Lock::Timeout=600 update -qq &&
    achsprobe_in_root "$root" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
      dist-upgrade -y -qq >"$work/upgrade.log" 2>&1
}

made=0
if ! achsprobe_root_is_made "$root" "$suite"; then
  [ -e "$root" ] && say "the root is half-made: making it anew"
  achsprobe_make_root "$root" "$suite" "$work/debootstrap.log"
  made=1
fi
achsprobe_root_mount "$root"
if ! update_root; then
  [ "$made" = 1 ] && { tail -n 20 "$work/upgrade.log" >&2; exit 1; }
  say "the kept root does not upgrade (log: $work/upgrade.log): making it anew"
  achsprobe_make_root "$root" "$suite" "$work/debootstrap.log"
  achsprobe_root_mount "$root"
  update_root || { tail -n 20 "$work/upgrade.log" >&2; exit 1; }
fi
say "the root is $([ "$made" = 1 ] && echo made || echo "brought up to date"): $(cat "$root/etc/debian_version")"

# The commit, in a clone kept in the root with its build folder.
clone=$root/src/achsprobe
commit=$(git -C "$source_dir" rev-parse HEAD)
[ -d "$clone/.git" ] || git clone -q --no-checkout "$source_dir" "$clone"
git -C "$clone" fetch -q "$source_dir" "$commit"
git -C "$clone" checkout -q -f --detach "$commit"
git -C "$clone" clean -q -fdx -e /build/
[ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] \
  && say "uncommitted changes here are not tested: the clone holds $commit only"

say "bash tools/test.sh in a clone of $(git -C "$clone" log -1 --format='%h %s')"
tests_start=$SECONDS
achsprobe_in_root "$root" ACHSPROBE_WINDOWS=0 ACHSPROBE_PC=0 ACHSPROBE_FUZZ=0 ACHSPROBE_DEB=0 \
  bash -c 'cd /src/achsprobe && bash tools/test.sh'
say "passed; the test command took $((SECONDS - tests_start)) s, all of it $((SECONDS - start)) s"
