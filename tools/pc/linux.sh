#!/usr/bin/env bash
# Inside the emulated PC, as root: the Linux program against the kernel's own
# parport_pc and ppdev. Each case is marked on the debug port ("case NAME",
# "end NAME"), so that tools/pc-tests.sh can hold QEMU's record of the
# ports between the marks against the writes the case must make.
#   tools/pc/linux.sh <Achsprobe>
# The kernel numbers the ports the other way round (parport0 at 0x278), so
# that a program taking the device by its number and not by its address
# writes to the wrong port.
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=guest.sh
. "$here/guest.sh"

modprobe parport_pc io=0x278,0x378 irq=none,none
modprobe ppdev
[ "$(cut -f1 /proc/sys/dev/parport/parport0/base-addr)" = 632 ] || { echo "parport0 is not at 0x278" >&2; exit 1; }
pc_desktop
export LC_ALL=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# Starts the program with the given options and a trace of its own, and
# waits for its dialog; `told` boxes over it (what the port layer had to say
# at start) are closed with Return.
app=''
wait_seconds=300
start_program() {
  local told=$1
  shift
  trace=/tmp/$case.vcd
  "$program" --trace "$trace" "$@" >"/tmp/$case.log" 2>&1 &
  app=$!
  pc_wait_windows "^Achsprobe$" $((1 + told)) "$wait_seconds" || return 1
  if [ "$told" = 1 ]; then
    xdotool key Return
    pc_wait_windows '^Achsprobe$' 1 || return 1
  fi
  pc_dialog
  # A short wait between the writes: emulated, the default count takes long.
  pc_click 70 42
  xdotool key End shift+Home
  xdotool type 100
  xdotool key Tab
}

# "+ X" on LPT 1, then "- Z" on LPT 2 (the port list, one entry down).
jog_both() {
  pc_click 77 67
  pc_wait_trace "$trace" lpt1_x_step 800 || return 1
  pc_click 50 11
  xdotool key Down
  pc_click 27 107
  pc_wait_trace "$trace" lpt2_z_step 800
}

end_program() {
  xdotool key Escape
  local end=$((SECONDS + 300))
  while [ "$SECONDS" -lt "$end" ]; do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    pc_fail "$case: Escape did not end the program"
    kill -9 "$app"
  fi
  wait "$app" || pc_fail "$case: the program ended with $?: $(cat "/tmp/$case.log")"
  app=''
}

# Whose the kernel's port is now: "ppdev1" while the program holds it through
# /dev/parport1, "none" when no one does.
holder() {
  cat "/proc/sys/dev/parport/$1/devices/active"
}

run_case() {
  case=$1
  shift
  echo "== $case" >&2
  pc_mark "case $case"
  local before=$pc_failures start=$SECONDS
  "$@" || [ "$pc_failures" -gt "$before" ] || pc_fail "$case"
  echo "== $case: $((SECONDS - start)) s" >&2
  [ -n "$app" ] && { kill -9 "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; app=''; }
  pc_mark "end $case"
}

# Through ppdev, chosen by the address the kernel gives each port; each held
# by the program for its whole run, so ppdev cannot be unloaded meanwhile.
ppdev_case() {
  start_program 0 "$@" || return 1
  jog_both || return 1
  [ "$(holder parport1)" = ppdev1 ] || pc_fail "$case: parport1 (0x378) is held by '$(holder parport1)'"
  [ "$(holder parport0)" = ppdev0 ] || pc_fail "$case: parport0 (0x278) is held by '$(holder parport0)'"
  rmmod ppdev 2>/dev/null && pc_fail "$case: ppdev could be unloaded under the program"
  end_program
}
run_case ppdev-auto ppdev_case
run_case ppdev-option ppdev_case --port ppdev

# Direct I/O asked for, beside the kernel's driver: written while the
# program holds the kernel's claim on each port, so nobody writes in between.
direct_case() {
  start_program 0 --port direct || return 1
  jog_both || return 1
  [ "$(holder parport1)" = ppdev1 ] || pc_fail "$case: parport1 (0x378) is held by '$(holder parport1)'"
  [ "$(holder parport0)" = ppdev0 ] || pc_fail "$case: parport0 (0x278) is held by '$(holder parport0)'"
  end_program
}
run_case direct-option direct_case

# LPT 1 held by another process: the program must not wait for it. It tells
# that the port is busy and simulates it; nothing it jogs reaches the port,
# whether it asks for ppdev or for direct I/O ($second_port).
busy_case() {
  # The holder shows no window: it only keeps the ports claimed.
  QT_QPA_PLATFORM=offscreen "$program" --port ppdev >/tmp/holder.log 2>&1 &
  local holder_pid=$! status=0
  busy_beside_holder || status=$?
  kill "$holder_pid"
  wait "$holder_pid" 2>/dev/null || true
  return "$status"
}
busy_beside_holder() {
  local end=$((SECONDS + 300))
  while [ "$SECONDS" -lt "$end" ]; do [ "$(holder parport0)$(holder parport1)" != nonenone ] && break; sleep 0.1; done
  [ "$(holder parport1)" = ppdev1 ] || { pc_fail "$case: the first program did not claim parport1"; return 1; }
  # Its dialog comes up in seconds once the port is told; waiting for it
  # longer only stops a hang.
  wait_seconds=120 start_program 1 --port "$second_port" || {
    echo "$case: the program waits in the kernel at: $(cat "/proc/$app/wchan" 2>/dev/null)" >&2
    return 1
  }
  pc_click 77 67
  pc_wait_trace "$trace" lpt1_x_step 800 || return 1
  end_program
}
second_port=ppdev
run_case busy busy_case
# The same with direct I/O asked for: behind another program's claim the
# port is told and simulated too, never written.
second_port=direct
run_case busy-direct busy_case

# ppdev unloaded: the kernel still lists the ports, but /dev/parportN is
# gone. Told at start, and simulated: nothing reaches the port.
no_device_case() {
  rmmod ppdev || { pc_fail "$case: ppdev could not be unloaded"; return 1; }
  [ ! -e /dev/parport1 ] || { pc_fail "$case: /dev/parport1 is still there"; return 1; }
  start_program 1 || return 1
  pc_click 77 67
  pc_wait_trace "$trace" lpt1_x_step 800 || return 1
  end_program
}
run_case no-device no_device_case

# No parallel port in the kernel at all: as root, auto writes directly.
direct_auto_case() {
  rmmod parport_pc parport || { pc_fail "$case: parport_pc could not be unloaded"; return 1; }
  start_program 0 || return 1
  jog_both || return 1
  end_program
}
run_case direct-auto direct_auto_case

[ "$pc_failures" -eq 0 ] || { echo "$pc_failures check(s) failed in the emulated PC" >&2; exit 1; }
