#!/usr/bin/env bash
# Clicks queued during long trains each run their train, in order: the real
# program on its own virtual X display with a window manager, driven through
# the X server as a user would. xdotool sends all clicks at once while the
# first train runs; Escape after them ends the program once every queued
# click is handled, so the trace then holds all that ran, and no wait is
# timed. Counted twice: by the program's trace and by an X client that
# watched the same clicks reach the server.
#   tests/ui/queued-clicks-x11.sh <Achsprobe> [clicks] [ms between clicks]
# Exit 77 (skipped) when Xvfb, openbox or xdotool is missing; without xinput
# only the program's count is checked.
set -euo pipefail

program=$1
clicks=${2:-25}
apart=${3:-40}

fail() {
  echo "queued-clicks: $*" >&2
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../../tools/xsession.sh"
xsession_open 1024x768

# Only hang guards: a busy machine may take long.
patience=${ACHSPROBE_X_PATIENCE:-600}
wait_windows() {
  local pattern=$1 count=$2 found
  for _ in $(seq $((patience * 10))); do
    found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | wc -l || true)
    [ "$found" -eq "$count" ] && return 0
    sleep 0.1
  done
  fail "expected $count window(s) named '$pattern', found $found"
}

# lpt1's x_step changes in the trace, time 0 left out: 800 per jog on X.
x_step_writes() {
  awk '/\$scope module lpt1/ {inside = 1} /\$upscope/ {inside = 0}
       inside && $5 == "lpt1_x_step" {id = $4}
       /\$enddefinitions/ {body = 1; next}
       /^\$dumpvars/ {initial = 1; next}
       initial && /^\$end/ {initial = 0; next}
       body && !initial && id != "" && ($0 == "0" id || $0 == "1" id) {n++}
       END {print n + 0}' "$1"
}

trace=$work/trace.vcd
ACHSPROBE_PORT=sim ACHSPROBE_TRACE=$trace QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
wait_windows '^Achsprobe$' 1
dialog=$(xdotool search --onlyvisible --name '^Achsprobe$' | head -1)
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# A point of the dialog in the template's units (107 x 157 of them).
at() { echo $(($1 * WIDTH / 107)) $(($2 * HEIGHT / 157)); }

# A count that makes each train long (about half a second here), read as
# the field loses the focus to the first click.
xdotool mousemove --window "$dialog" $(at 70 42) click 1
xdotool key End shift+Home
xdotool type "${ACHSPROBE_X_LOOP_COUNT:-2000000}"

# Every button press the server sends out, as a client that selected them
# on the whole screen sees it.
watcher=
if command -v xinput >/dev/null; then
  xinput test-xi2 --root >"$work/xi2.log" 2>&1 &
  watcher=$!
  pids+=("$watcher")
  # Listening once it sees a move.
  for _ in $(seq $((patience * 10))); do
    xdotool mousemove_relative -- 1 0
    grep -q RawMotion "$work/xi2.log" 2>/dev/null && break
    sleep 0.1
  done
fi

xdotool mousemove --window "$dialog" $(at 77 67)
xdotool click --repeat "$clicks" --delay "$apart" 1
xdotool key Escape

for _ in $(seq $((patience * 10))); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Escape did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/app.log")"

sent=unknown
if [ -n "$watcher" ]; then
  kill "$watcher" 2>/dev/null || true
  sent=$(grep -c 'RawButtonPress' "$work/xi2.log" || true)
fi
writes=$(x_step_writes "$trace")
trains=$((writes / 800))
echo "queued-clicks: $clicks clicks $apart ms apart; the X server passed on $sent presses; the trace holds $trains trains ($writes writes)"
[ "$sent" = unknown ] || [ "$sent" -eq "$clicks" ] || fail "the X server passed on $sent presses of $clicks: the X tools lost clicks"
[ "$writes" -eq $((clicks * 800)) ] || fail "$clicks clicks ran $trains trains: the program lost clicks"
grep -q 'lpt1: no write missing' "$trace" || fail "the trace says writes are missing"
