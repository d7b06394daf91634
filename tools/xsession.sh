# A virtual X display with a window manager, for the scripts that drive the
# program as a user would. Sourced; the caller keeps a `pids` array that its
# cleanup kills.
#   xsession_start <W>x<H> <folder for the logs> [patience in seconds] [window manager]
# Sets DISPLAY. Xvfb picks a display no one else uses and names it once it
# takes clients, so scripts side by side never share one. The patience only
# stops a hang: a busy machine may take long. The window manager is openbox
# unless named; "none" leaves the screen to a nested compositor.
xsession_start() {
  local size=$1 logs=$2 patience=${3:-600} wm=${4:-openbox} end
  local tool
  for tool in Xvfb xdotool $([ "$wm" = none ] || echo "$wm"); do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; return 77; }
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
