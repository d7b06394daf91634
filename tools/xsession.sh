# A virtual X display with a window manager, for the scripts that drive the
# program as a user would. Sourced.
#   xsession_open <W>x<H>
# The work folder, the processes and the cleanup of such a script, then its
# display: sets `work`, a folder removed at exit, and `pids`, whose processes
# are killed at exit after the commands in `xsession_at_exit` have run (a
# Wine session to end, say). Exits 77 (skipped) when a tool is missing; the
# caller's `fail` ends it when the display does not start.
#   xsession_start <W>x<H> <folder for the logs> [patience in seconds] [window manager]
# The display alone, for a caller that keeps a `pids` array its cleanup kills.
# Sets DISPLAY. Xvfb picks a display no one else uses and names it once it
# takes clients, so scripts side by side never share one. The patience only
# stops a hang: a busy machine may take long. The window manager is openbox
# unless named; "none" leaves the screen to a nested compositor.
xsession_start() {
  local size=$1 logs=$2 patience=${3:-600} wm=${4:-openbox} end
  local tool
  for tool in Xvfb $([ "$wm" = none ] || echo "$wm") xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed" >&2; return 77; }
  done
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$logs/display" >"$logs/xvfb.log" 2>&1 &
  pids+=($!)
  end=$((SECONDS + patience))
  until [ -s "$logs/display" ]; do
    if ! kill -0 "${pids[-1]}" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
      echo "Xvfb did not start: $(cat "$logs/xvfb.log")" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '\n' <"$logs/display")"
  [ "$wm" = none ] && return 0
  "$wm" >"$logs/$wm.log" 2>&1 &
  pids+=($!)
}

xsession_at_exit=()

xsession_open() {
  local status=0
  work=$(mktemp -d)
  pids=()
  trap xsession_cleanup EXIT
  xsession_start "$1" "$work" || status=$?
  [ "$status" -ne 77 ] || exit 77
  [ "$status" -eq 0 ] || fail "no virtual display"
}

xsession_cleanup() {
  local command pid
  for command in "${xsession_at_exit[@]}"; do "$command"; done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# Runs the command until it succeeds, for at most `seconds`. The time-outs
# only stop a hang: in an emulated PC Wine starts a program in minutes and a
# train takes seconds.
wait_until() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
