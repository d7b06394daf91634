#!/usr/bin/env bash
# The programs in the emulated PC (tools/pc.sh):
#   linux    the Linux program against the kernel's parport_pc and ppdev
#            (tools/pc/linux.sh); QEMU's record of the ports must hold, case
#            by case, exactly the writes of its jogs, or none where the port
#            is told and simulated
#   windows  the 32-bit Windows build under wine32, which this machine's
#            kernel cannot start: its tests, and Achsprobe.exe end to end
#            with a logging stand-in inpout32.dll (tools/pc/windows.sh)
#   tools/pc-tests.sh [linux|windows]...      (both when none)
# The Linux program comes from $ACHSPROBE_BUILD_DIR (build/ by default), the
# Windows one from build-win32/; both are built here when out of date.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
# shellcheck source=common.sh
. "$here/common.sh"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(linux windows)
mkdir -p "$root/build-pc"

# The writes a case must make to each port: a jog is 400 steps of a pulse
# and all lines low; "-" is none at all.
declare -A pulse=([+X]=0x02 [-Z]=0x30)
expected_cases=(
  # case          LPT 1  LPT 2
  "ppdev-auto     +X     -Z"
  "ppdev-option   +X     -Z"
  "direct-option  +X     -Z"
  "busy           -      -"
  "busy-direct    -      -"
  "no-device      -      -"
  "direct-auto    +X     -Z"
)
train() {
  [ "$1" = - ] && return 0
  local step
  for ((step = 0; step < 400; step++)); do printf '%s 0x00 ' "${pulse[$1]}"; done
}

# The data-register writes of each case in QEMU's record, one line per case
# and port: "case 0x378 0x02 0x00 0x02 ...".
writes_by_case() {
  awk '$1 == "mark" && $2 == "case" {name = $3; lpt1[name] = ""; lpt2[name] = ""; next}
       $1 == "mark" && $2 == "end" {name = ""; next}
       name != "" && $1 == "write" && $2 == "0x378" {lpt1[name] = lpt1[name] $3 " "}
       name != "" && $1 == "write" && $2 == "0x278" {lpt2[name] = lpt2[name] $3 " "}
       END {for (name in lpt1) {print name, "0x378", lpt1[name]; print name, "0x278", lpt2[name]}}' "$1"
}

# Each case's writes against the table; says what differs.
check_record() {
  local record=$1 failed=0 line name lpt1 lpt2 port want got got_values want_values index
  for line in "${expected_cases[@]}"; do
    read -r name lpt1 lpt2 <<<"$line"
    for port in 0x378 0x278; do
      if [ "$port" = 0x378 ]; then want=$(train "$lpt1"); else want=$(train "$lpt2"); fi
      got=$(writes_by_case "$record" | awk -v name="$name" -v port="$port" \
        '$1 == name && $2 == port {found = 1; $1 = ""; $2 = ""; print; exit}
         END {if (!found) print "none"}')
      if [ "$got" = none ]; then
        echo "linux: $name: not in QEMU's record" >&2
        failed=1
        break
      fi
      read -ra got_values <<<"$got"
      read -ra want_values <<<"$want"
      if [ "${got_values[*]}" != "${want_values[*]}" ]; then
        index=0
        while [ "$index" -lt ${#want_values[@]} ] && [ "${got_values[index]:-}" = "${want_values[index]}" ]; do
          index=$((index + 1))
        done
        echo "linux: $name: QEMU saw ${#got_values[@]} writes to $port (the case makes ${#want_values[@]});" \
          "the first that differs is write $index: ${got_values[index]:-none}, not ${want_values[index]:-none}" >&2
        failed=1
      elif [ ${#want_values[@]} -eq 0 ]; then
        echo "linux: $name: QEMU recorded no write to $port, as it must"
      else
        echo "linux: $name: QEMU recorded the ${#want_values[@]} writes to $port that the case makes"
      fi
    done
  done
  return "$failed"
}

linux_part() {
  achsprobe_install_missing xvfb openbox xdotool
  achsprobe_build achsprobe >/dev/null
  local record=$root/build-pc/linux.ports status=0
  bash "$here/pc.sh" --ports "$record" -- bash "$here/pc/linux.sh" "$ACHSPROBE_BUILT_IN/Achsprobe" || status=$?
  # Not a case began: what pc.sh said above is the reason, not the record.
  if ! grep -q '^mark case ' "$record" 2>/dev/null; then
    echo "linux: no case ran in the PC (pc.sh ended with status $status)" >&2
    return 1
  fi
  check_record "$record" || status=1
  return "$status"
}

windows_part() {
  achsprobe_add_i386
  achsprobe_install_missing g++-mingw-w64-i686-posix wine wine32:i386 xvfb openbox xdotool
  local build=$root/build-win32
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 >/dev/null
  local dll=$root/build-pc/inpout32/inpout32.dll
  mkdir -p "$(dirname "$dll")"
  i686-w64-mingw32-gcc-posix -O2 -Wall -Wextra -Werror -shared -static-libgcc -Wl,--kill-at \
    -o "$dll" "$here/pc/inpout32.c"
  # The tests keep their Wine prefixes in the build folder, made on first use.
  bash "$here/pc.sh" --writable "$build" -- bash "$here/pc/windows.sh" "$build" "$dll"
}

failed=()
for part in "${parts[@]}"; do
  case $part in
    linux | windows) ;;
    *) echo "pc-tests: no part $part (linux, windows)" >&2; exit 2 ;;
  esac
  echo "pc-tests: the $part part" >&2
  start=$SECONDS
  if "${part}_part"; then
    echo "pc-tests: the $part part passed in $((SECONDS - start)) s" >&2
  else
    echo "pc-tests: the $part part FAILED after $((SECONDS - start)) s" >&2
    failed+=("$part")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "pc-tests: failed: ${failed[*]}" >&2; exit 1; }
