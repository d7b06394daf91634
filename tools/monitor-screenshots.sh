#!/usr/bin/env bash
# Screenshots of the port monitor after a jog on the simulated port, on a
# virtual display with a real window manager:
#   tools/monitor-screenshots.sh <build dir> <out.png> <W>x<H> [scale] [loop count] [stall]
# The monitor is scrolled to its end, where the picture of the train is.
# stall: the process is stopped for 0.3 s in the middle of the train (at a
# loop count that makes the train last a few seconds: 10000000), so that one gap
# stands out among its edges.
set -euo pipefail

build=$1 out=$2 size=$3 scale=${4:-1} count=${5:-0} stall=${6:-}
fail() {
  echo "monitor-screenshots: $*" >&2
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
xsession_open "$size"
sleep 1

QT_SCALE_FACTOR=$scale ACHSPROBE_PORT=sim "$build/Achsprobe" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
for _ in $(seq 300); do xdotool search --onlyvisible --name '^Portmonitor$' >/dev/null 2>&1 && break; sleep 0.1; done
dialog=$(xdotool search --onlyvisible --name '^Achsprobe$' | head -1)
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$dialog")"
click() {
  xdotool mousemove --window "$dialog" $(($1 * WIDTH / 107)) $(($2 * HEIGHT / 157)) click 1
}
# The loop count, then "+ X".
click 70 42
xdotool key End shift+Home
xdotool type "$count"
click 77 67
if [ -n "$stall" ]; then
  sleep 0.6
  kill -STOP "$app"
  sleep 0.3
  kill -CONT "$app"
fi
sleep 3
# The monitor scrolled to its end, where the picture is, unless it shows all.
monitor=$(xdotool search --onlyvisible --name '^Portmonitor$' | head -1)
xdotool mousemove --window "$monitor" 100 40 click --repeat 15 5
sleep 1
import -window root "$out"
echo "$out: $(xdotool search --onlyvisible --name '^Portmonitor$' getwindowgeometry %@ | tr '\n' ' ')"
