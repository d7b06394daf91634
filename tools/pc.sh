#!/usr/bin/env bash
# Runs one command of this machine in an emulated PC: QEMU (TCG) boots
# Debian's own kernel with this machine's root file system shared read-only
# over 9p and the PC's parallel ports at 0x378 and 0x278, and the command runs
# there as root. Its output and exit status come back as this script's own;
# QEMU's record of every access to the parallel ports' registers is written
# to the --ports file, one line each, in order:
#   write 0x378 0x02      a byte written to a register, as the guest's CPU did
#   read 0x379 0x78       a byte read
#   mark TEXT             a line written to the debug port 0xe9 (pc_mark in pc/guest.sh)
#
#   tools/pc.sh [--ports FILE] [--writable DIR]... [--memory MB] [--timeout S] [--] COMMAND [ARG]...
#
# The command starts in the current folder, with HOME=/root. In the guest,
# /tmp, /run, /root, /var/tmp and /dev/shm are empty and in memory; the rest
# of the host is read-only but for each --writable folder. The checkout, the
# current folder and each --writable folder are shares of their own, mounted
# over those, so they are there wherever they lie. The guest's kernel
# and initramfs are made once, in build-pc/. Exit status 125: the PC itself
# failed (QEMU could not start, the guest did not boot, the time-out ran out).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
ports='' memory=3072 timeout=3600 writable=()
while [ $# -gt 0 ]; do
  case $1 in
    --ports) ports=$2; shift 2 ;;
    --writable) writable+=("$(cd "$2" && pwd)"); shift 2 ;;
    --memory) memory=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "pc: unknown option $1" >&2; exit 125 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: tools/pc.sh [--ports FILE] [--writable DIR]... [--memory MB] [--timeout S] [--] COMMAND [ARG]..." >&2; exit 125; }

fail() {
  echo "pc: $*" >&2
  exit 125
}

# shellcheck source=common.sh
. "$here/common.sh"
achsprobe_install_missing qemu-system-x86 linux-image-amd64 busybox-static cpio

# Debian's newest kernel that has the parallel port's modules.
kernel=$(for image in /boot/vmlinuz-*; do
           version=${image#/boot/vmlinuz-}
           [ -f "/lib/modules/$version/kernel/drivers/char/ppdev.ko" ] && echo "$version"
         done | sort -V | tail -n 1)
[ -n "$kernel" ] || fail "no Debian kernel with ppdev in /boot (package linux-image-amd64)"

# The kernel and an initramfs of busybox, the 9p and virtio modules and our
# init; the rest of the modules come from the host's root once it is mounted.
cache=$root/build-pc/guest-$kernel
key=$(cat "$here/pc.sh" "$here/pc/init" /bin/busybox "/boot/vmlinuz-$kernel" | sha256sum | cut -d' ' -f1)
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ "$(cat "$cache/key" 2>/dev/null)" != "$key" ]; then
  echo "pc: making the guest's kernel and initramfs ($kernel) in $cache" >&2
  tree=$(mktemp -d)
  mkdir -p "$tree"/{bin,dev,proc,sys,newroot,modules}
  cp /bin/busybox "$tree/bin/busybox"
  cp "$here/pc/init" "$tree/init"
  chmod 755 "$tree/init"
  modprobe -S "$kernel" --show-depends -a 9p 9pnet_virtio virtio_pci |
    awk '$1 == "insmod" && !seen[$2]++ {print $2}' >"$tree/modules/list"
  while read -r module; do
    cp "$module" "$tree/modules/"
    basename "$module" >>"$tree/modules/order"
  done <"$tree/modules/list"
  rm "$tree/modules/list"
  (cd "$tree" && find . | cpio -o -H newc --quiet | gzip -1) >"$cache/initrd.gz"
  cp "/boot/vmlinuz-$kernel" "$cache/vmlinuz"
  rm -rf "$tree"
  echo "$key" >"$cache/key"
fi
flock -u 9

job=$(mktemp -d)
qemu_pid=''
cleanup() {
  [ -n "$qemu_pid" ] && kill "$qemu_pid" 2>/dev/null
  rm -rf "$job"
}
trap cleanup EXIT

# What the guest runs: the command, in this folder, as bash quotes it. A
# path of this machine that the guest lacks is named, not left to fail later.
{
  printf 'cd %q || { echo "pc: the current folder %q is not in the guest" >&2; exit 125; }\n' "$PWD" "$PWD"
  echo 'export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb'
  for arg in "$@"; do
    case $arg in
      /*) [ -e "$arg" ] && printf '[ -e %q ] || { echo "pc: %q is on this machine but not in the guest" >&2; exit 125; }\n' "$arg" "$arg" ;;
    esac
  done
  printf 'exec'
  printf ' %q' "$@"
  echo
} >"$job/command"

# The guest's root is the host's, read-only, with empty folders in memory
# over these; what lies below one of them comes as a share of its own (not
# the folder itself: the guest's own sockets live there).
in_memory() {
  case $1/ in
    /tmp/?* | /run/?* | /root/?* | /var/tmp/?* | /dev/shm/?*) return 0 ;;
  esac
  return 1
}
# Below or at $2?
under() { [ "$1" = "$2" ] || case $1 in "${2%/}"/*) true ;; *) false ;; esac; }
# "tag mode path" lines, parents first, for the guest's init.
listed=()
for dir in "${writable[@]+"${writable[@]}"}"; do listed+=("rw $dir"); done
for dir in "$root" "$PWD"; do
  in_memory "$dir" || continue
  covered=0
  for line in "${listed[@]+"${listed[@]}"}"; do under "$dir" "${line#* }" && covered=1; done
  [ "$covered" = 1 ] || listed+=("ro $dir")
done
shares=()
: >"$job/shares"
index=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  mode=${line%% *} dir=${line#* }
  echo "s$index $mode $dir" >>"$job/shares"
  access=''
  [ "$mode" = ro ] && access=,readonly=on
  # QEMU reads a comma in an option's value as two.
  shares+=(-virtfs "local,path=${dir//,/,,},mount_tag=s$index,security_model=none,multidevs=remap$access")
  index=$((index + 1))
done < <(printf '%s\n' "${listed[@]+"${listed[@]}"}" | LC_ALL=C sort -s -k2 -u)

# Every register access of every device goes through QEMU's trace; only the
# parallel ports' and the debug port's are kept, as they come.
mkfifo "$job/trace"
grep --line-buffered -E "name '(parallel|isa-debugcon)'" <"$job/trace" >"$job/accesses" &

accel=${ACHSPROBE_PC_ACCEL:-tcg}
# ACHSPROBE_PC_CPU: another model, e.g. qemu64,vendor=GenuineIntel for an
# Intel processor where the default is an AMD one.
cpu=${ACHSPROBE_PC_CPU:-qemu64}
echo "pc: booting Debian's kernel $kernel under $accel ($cpu), ${memory} MB" >&2
start=$SECONDS
status=0
# tsc=reliable keeps the guest on its TSC instead of a clock source read
# through the trace on every call. The CPU is QEMU's plain qemu64: with "max"
# (SMAP, PKU) TCG faults Wine's 32-bit iret into a kernel oops.
nice -n 10 timeout -k 10 "$timeout" qemu-system-x86_64 \
  -accel "$accel" -cpu "$cpu" -smp 1 -m "$memory" \
  -nodefaults -no-user-config -display none -no-reboot -monitor none \
  -kernel "$cache/vmlinuz" -initrd "$cache/initrd.gz" \
  -append "console=ttyS0 quiet panic=-1 tsc=reliable" \
  -chardev "file,id=console,path=$job/console" -serial chardev:console \
  -chardev null,id=lpt1 -device isa-parallel,index=0,iobase=0x378,irq=7,chardev=lpt1 \
  -chardev null,id=lpt2 -device isa-parallel,index=1,iobase=0x278,irq=5,chardev=lpt2 \
  -chardev "file,id=debug,path=$job/markers" -device isa-debugcon,iobase=0xe9,chardev=debug \
  -virtfs local,path=/,mount_tag=root,security_model=none,readonly=on,multidevs=remap \
  -virtfs "local,path=$job,mount_tag=job,security_model=none" \
  ${shares[@]+"${shares[@]}"} \
  -trace memory_region_ops_write -trace memory_region_ops_read -D "$job/trace" \
  >"$job/qemu.log" 2>&1 &
qemu_pid=$!
# The command's stderr as it comes, so that a long run shows where it is.
tail -F -n +1 --pid="$qemu_pid" "$job/stderr" >&2 2>/dev/null &
wait "$qemu_pid" || status=$?
qemu_pid=''
wait  # the trace's reader and the tail
seconds=$((SECONDS - start))

if [ -n "$ports" ]; then
  # memory_region_ops_write cpu 0 mr 0x... addr 0x378 value 0x2 size 1 name 'parallel'
  awk 'function hex(text,   n, i) {
         n = 0
         for (i = 3; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
         return n
       }
       {
         for (i = 1; i < NF; i++) field[$i] = $(i + 1)
         value = hex(field["value"])
         if (field["name"] == "'"'"'isa-debugcon'"'"'") {
           if ($1 == "memory_region_ops_read") next
           if (value == 10) { print "mark " line; line = "" } else line = line sprintf("%c", value)
           next
         }
         kind = $1 == "memory_region_ops_write" ? "write" : "read"
         printf "%s 0x%x 0x%02x\n", kind, hex(field["addr"]), value
       }' "$job/accesses" >"$ports"
fi
tell_guest() {
  echo "pc: QEMU said:" >&2
  tail -n 20 "$job/qemu.log" >&2
  echo "pc: the guest's console ended with:" >&2
  tail -n 30 "$job/console" >&2 2>/dev/null || true
}
if ! grep -q '^pc: booted$' "$job/markers" 2>/dev/null; then
  tell_guest
  # The guest's init says on the debug port why it stopped before the command.
  said=$(grep '^pc: ' "$job/markers" 2>/dev/null | tail -n 1 || true)
  [ -n "$said" ] && fail "the guest booted, but ${said#pc: }"
  [ "$status" = 124 ] && fail "the guest did not boot within $timeout s"
  fail "QEMU ($accel) could not boot the guest (exit status $status)"
fi
if [ ! -f "$job/status" ]; then
  cat "$job/stdout" 2>/dev/null || true
  tell_guest
  [ "$status" = 124 ] && fail "the command had not ended after $timeout s"
  fail "the guest stopped before the command ended"
fi

cat "$job/stdout"
status=$(cat "$job/status")
echo "pc: the command ended with status $status; the PC ran for $seconds s" >&2
exit "$status"
