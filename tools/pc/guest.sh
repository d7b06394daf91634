# shellcheck shell=bash
# What the scripts that run inside the emulated PC share: markers on the
# debug port, a virtual display, and driving the dialog with X input.
# Sourced; the caller sets -euo pipefail.

# A line on the debug port 0xe9: it lands in QEMU's record of the ports
# between the accesses before and after it. /dev/port writes a longer buffer
# to successive ports, so one byte at a time.
pc_mark() {
  local text="$*" index
  for ((index = 0; index < ${#text}; index++)); do
    printf '%s' "${text:index:1}" | dd of=/dev/port bs=1 seek=233 count=1 status=none
  done
  printf '\n' | dd of=/dev/port bs=1 seek=233 count=1 status=none
}

pc_failures=0
pc_fail() {
  echo "FAILED: $*" >&2
  xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
  pc_failures=$((pc_failures + 1))
}

# Xvfb and openbox on :90, waited for.
pc_desktop() {
  Xvfb :90 -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
  export DISPLAY=:90
  local end=$((SECONDS + 300))
  while [ "$SECONDS" -lt "$end" ]; do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb did not start: $(cat /tmp/xvfb.log)" >&2; return 1; }
  openbox >/tmp/openbox.log 2>&1 &
}

# Waits until `count` visible windows have a name matching `pattern`. The
# time-out only stops a hang; it is counted in seconds, not in tries: an
# emulated CPU starts each xdotool slowly.
pc_wait_windows() {
  local pattern=$1 count=$2 seconds=${3:-300} found=0
  local end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | wc -l || true)
    [ "$found" -eq "$count" ] && return 0
    sleep 0.1
  done
  pc_fail "expected $count window(s) named '$pattern', found $found after $seconds s"
  return 1
}

# The dialog, activated; pc_click then clicks a point of it given in the
# template's dialog units (the dialog is 107 x 157 of them).
pc_dialog() {
  pc_dialog_window=$(xdotool search --onlyvisible --name '^Achsprobe$' | head -1)
  xdotool windowactivate --sync "$pc_dialog_window" 2>/dev/null || true
  # shellcheck disable=SC2034  # set by the eval
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$pc_dialog_window")"
  pc_dialog_width=$WIDTH pc_dialog_height=$HEIGHT
}
pc_click() {
  xdotool mousemove --window "$pc_dialog_window" $(($1 * pc_dialog_width / 107)) \
    $(($2 * pc_dialog_height / 157)) click 1
}

# Writes of one signal ("lpt2_z_step") in a trace the program writes.
pc_trace_writes() {
  awk -v signal="$2" '$1 == "$var" && $5 == signal {id = $4}
       /\$enddefinitions/ {body = 1; next}
       body && id != "" && ($0 == "0" id || $0 == "1" id) {n++}
       END {print n + 0}' "$1" 2>/dev/null || echo 0
}

# Waits until the trace holds `count` writes of the signal: a jog's train is
# in the file once it is over.
pc_wait_trace() {
  local trace=$1 signal=$2 count=$3 seconds=${4:-300}
  local end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(pc_trace_writes "$trace" "$signal")" -ge "$count" ] && return 0
    sleep 0.1
  done
  pc_fail "the trace holds $(pc_trace_writes "$trace" "$signal") writes of $signal after $seconds s, not $count"
  return 1
}
