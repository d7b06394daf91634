#!/usr/bin/env bash
# Runs the real Achsprobe.exe under Wine on a virtual X display and drives it
# with X input as a user would: a jog on LPT 1, F1, a jog on LPT 2, a refused
# loop count, the info dialog, Escape. The port is simulated (or as
# ACHSPROBE_PORT says) and traced; the trace must hold each jog's 800 writes,
# written when the train was over (not only at exit).
#   tools/wine-e2e.sh <Achsprobe.exe> [wine loader]
# Exit 77 (skipped) when Xvfb, openbox or xdotool is missing.
# ACHSPROBE_E2E_SCREENSHOT=<png>: the screen once the dialog is up.
set -euo pipefail

exe=$1
wine=${2:-wine}

fail() {
  echo "wine-e2e: $*" >&2
  xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
  exit 1
}

# What the program said last: its own lines and Wine's errors.
app_said() {
  if [ -s "$work/app.log" ]; then
    echo "its last output:"
    tail -n 15 "$work/app.log"
  else
    echo "it wrote nothing"
  fi
}


. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
xsession_at_exit=(wine_session_end)
xsession_open 1024x768

# Waits until `count` visible windows have a name matching `pattern`. A
# program that ends meanwhile is told at once, with its status and output:
# there is no window left to wait for.
windows_named() {
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l || true)
  [ "$found" -eq "$2" ]
}
windows_named_or_ended() { windows_named "$@" || ended; }
wait_windows() {
  local found=0
  wait_until "${3:-120}" windows_named_or_ended "$1" "$2" || fail "expected $2 window(s) named '$1', found $found"
  ended_fail "while $2 window(s) named '$1' were awaited"
}

# The entries of one step line in the trace ("lpt1_x_step"): one per write
# of a jog on that axis and port.
step_writes() {
  awk -v signal="$2" '$1 == "$var" && $5 == signal {id = $4}
       /\$enddefinitions/ {body = 1; next}
       /^\$dumpvars/ {initial = 1; next}
       initial && /^\$end/ {initial = 0; next}
       body && !initial && id != "" && ($0 == "0" id || $0 == "1" id) {n++}
       END {print n + 0}' "$1"
}
x_step_writes() { step_writes "$1" lpt1_x_step; }

# A prefix of its own: a Wine session that began without this display (the
# other tests run without one) cannot open windows on it.
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}-e2e WINEDEBUG=-all
wine_session_start "$wine" "$work"

trace=$work/trace.vcd
export ACHSPROBE_PORT=${ACHSPROBE_PORT:-sim} ACHSPROBE_TRACE=$trace
start=$SECONDS
# Wine's errors go with the program's own output, for a failure to show.
WINEDEBUG=-all,err+all "$wine" "$exe" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
ended() { ! kill -0 "$app" 2>/dev/null; }
# Fails when the program has ended, with its status and its last output.
ended_fail() {
  ended || return 0
  local status=0
  wait "$app" || status=$?
  fail "the program ended with status $status $1, $((SECONDS - start)) s after its start; $(app_said)"
}

wait_windows '^Achsprobe$' 1 600
wine_session_release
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

# At least `count` entries of a step line in the trace.
trace_holds() {
  [ -f "$trace" ] && [ "$(step_writes "$trace" "$1")" -ge "$2" ]
}
jog_over() { trace_holds "$@" || ended; }

# A jog: "+ X". Its trace is in the file once the train is over.
click 77 67
wait_until 600 jog_over lpt1_x_step 800 || true
ended_fail "during the jog"
writes=$(x_step_writes "$trace")
[ "$writes" -eq 800 ] || fail "the trace holds $writes writes of the jog after it, not 800"

# F1: no help file here, so one box tells so; the dialog takes no input
# until it closes. The key also reaches the dialog as WM_HELP: a second box
# would stay behind the first, and the jog below would not run.
xdotool key F1
wait_windows '^Achsprobe$' 2
xdotool key Return
wait_windows '^Achsprobe$' 1

# "- Z" on LPT 2: the port list one entry down, taken when it loses the focus.
click 50 11
xdotool key Down
click 27 107
wait_until 600 jog_over lpt2_z_step 800 || true
ended_fail "during the jog on LPT 2"
writes=$(step_writes "$trace" lpt2_z_step)
[ "$writes" -eq 800 ] || fail "the trace holds $writes writes of the jog on LPT 2 after it, not 800"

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
wait_until 300 ended || fail "Escape did not end the program"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/app.log")"

writes=$(x_step_writes "$trace")
[ "$writes" -eq 800 ] || fail "the trace holds $writes writes at exit, not 800"
writes=$(step_writes "$trace" lpt2_z_step)
[ "$writes" -eq 800 ] || fail "the trace holds $writes writes on LPT 2 at exit, not 800"
for port in lpt1 lpt2; do
  grep -q "$port: no write missing" "$trace" || fail "the trace says writes of $port are missing"
done
echo "wine-e2e: passed in $((SECONDS - start)) s; the trace holds each jog's 800 writes"
