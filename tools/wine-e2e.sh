#!/usr/bin/env bash
# Runs the real Achsprobe.exe under Wine on a virtual X display and drives it
# with X input as a user would: a jog, F1, a jog, a refused loop count, the
# info dialog, Escape. The port is simulated and traced; the trace must hold
# each jog's 800 writes, written when its train was over (not only at exit).
#   tools/wine-e2e.sh <Achsprobe.exe> [wine loader]
# Exit 77 (skipped) when Xvfb, openbox or xdotool is missing.
# ACHSPROBE_E2E_SCREENSHOT=<png>: the screen once the dialog is up.
set -euo pipefail

exe=$1
wine=${2:-wine}
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "wine-e2e: $*" >&2
  xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
  exit 1
}

# A display no one else uses: the tests may run beside another X server.
display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# Waits until `count` visible windows have a name matching `pattern`. The
# limits only end a hang: a busy machine may take long.
patience=${ACHSPROBE_E2E_PATIENCE:-300}
wait_windows() {
  local pattern=$1 count=$2 seconds=${3:-$patience} found
  for _ in $(seq $((seconds * 10))); do
    found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | wc -l || true)
    [ "$found" -eq "$count" ] && return 0
    sleep 0.1
  done
  fail "expected $count window(s) named '$pattern', found $found"
}

# The changes of lpt1's x_step in the trace, its value at time 0 left out:
# one per write of a jog on X.
x_step_writes() {
  awk '/\$scope module lpt1/ {inside = 1} /\$upscope/ {inside = 0}
       inside && $5 == "lpt1_x_step" {id = $4}
       /\$enddefinitions/ {body = 1; next}
       /^\$dumpvars/ {initial = 1; next}
       initial && /^\$end/ {initial = 0; next}
       body && !initial && id != "" && ($0 == "0" id || $0 == "1" id) {n++}
       END {print n + 0}' "$1"
}

# A prefix of its own: a Wine session that began without this display (the
# other tests run without one) cannot open windows on it.
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}-e2e WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"
fi

trace=$work/trace.vcd
export ACHSPROBE_PORT=sim ACHSPROBE_TRACE=$trace
start=$SECONDS
"$wine" "$exe" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")

wait_windows '^Achsprobe$' 1
dialog=$(xdotool search --onlyvisible --name '^Achsprobe$' | head -1)
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
if [ -n "${ACHSPROBE_E2E_SCREENSHOT:-}" ]; then
  sleep 1
  import -window root "$ACHSPROBE_E2E_SCREENSHOT"
fi

# Clicks a point of the dialog given in the template's dialog units (the
# dialog is 107 x 157 of them): the font, and so the pixels, are Wine's.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
click() {
  xdotool mousemove --window "$dialog" $(($1 * WIDTH / 107)) $(($2 * HEIGHT / 157)) click 1
}

# A jog: "+ X". Its trace is in the file once the train is over.
click 77 67
for _ in $(seq $((patience * 10))); do
  [ -f "$trace" ] && [ "$(x_step_writes "$trace")" -ge 800 ] && break
  sleep 0.1
done
writes=$(x_step_writes "$trace")
[ "$writes" -eq 800 ] || fail "the trace holds $writes writes of the jog after it, not 800"

# F1: no help file here, so one box tells so; the dialog takes no input
# until it closes. The key also reaches the dialog as WM_HELP: a second box
# would stay behind the first, and the jog below would not run.
xdotool key F1
wait_windows '^Achsprobe$' 2
xdotool key Return
wait_windows '^Achsprobe$' 1
click 77 67
for _ in $(seq $((patience * 10))); do
  [ "$(x_step_writes "$trace")" -ge 1600 ] && break
  sleep 0.1
done
writes=$(x_step_writes "$trace")
[ "$writes" -eq 1600 ] || fail "after the help's box, the trace holds $writes writes, not 1600"

# A refused count: "abc" in "Schleife", Tab; the box over the dialog bears
# the program's name. Return closes it and gives the field back, its text
# selected: what is typed now replaces it.
click 70 42
xdotool key End shift+Home
xdotool type abc
xdotool key Tab
wait_windows '^Achsprobe$' 2
xdotool key Return
wait_windows '^Achsprobe$' 1
xdotool type 1000

# The info dialog: "?" takes the new count (no second box) and opens it.
click 99 11
wait_windows '^Info .*ber Achsprobe$' 1
wait_windows '^Achsprobe$' 1
xdotool key Return
wait_windows '^Info .*ber Achsprobe$' 0

# Escape ends the program.
xdotool key Escape
for _ in $(seq $((patience * 10))); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Escape did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/app.log")"

writes=$(x_step_writes "$trace")
[ "$writes" -eq 1600 ] || fail "the trace holds $writes writes at exit, not 1600"
grep -q 'lpt1: no write missing' "$trace" || fail "the trace says writes are missing"
echo "wine-e2e: passed in $((SECONDS - start)) s; the trace holds the jogs' $writes writes"
