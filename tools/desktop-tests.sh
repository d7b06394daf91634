#!/usr/bin/env bash
# The program on the desktops users have, driven as a user would, at
# 1024x768: GNOME Shell (mutter) and KWin, each the Wayland compositor nested
# in a virtual X server, and openbox on plain X11. On GNOME and KWin the
# program starts as it starts there (through Xwayland), and once more on Qt's
# Wayland platform (QT_QPA_PLATFORM=wayland):
#   openbox gnome gnome-wayland kwin kwin-wayland
#   tools/desktop-tests.sh [desk]...      (all when none)
# Each desk checks, as the compositor shows it: the dialog where the desktop
# puts a new window, the port monitor beside it and never over it, the
# keyboard with the dialog (Space at start ends the program), the
# information dialog and a refusal box over their owner, the windows matched
# to the desktop entry, and no minimise or maximise offered.
# What Wayland does not let a program ask for is reported, not failed.
# ACHSPROBE_SHOTS=<folder> keeps a screenshot of each step there.
# The program comes from $ACHSPROBE_BUILD_DIR (build/ by default).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
# shellcheck source=common.sh
. "$here/common.sh"
# shellcheck source=xsession.sh
. "$here/xsession.sh"
desks=("$@")
[ ${#desks[@]} -gt 0 ] || desks=(openbox gnome gnome-wayland kwin kwin-wayland)
achsprobe_install_missing xvfb xauth openbox xdotool x11-utils imagemagick jq dbus libglib2.0-bin \
  gnome-shell kwin-wayland kwin-style-breeze qt6-wayland xwayland
achsprobe_build Achsprobe
program=$ACHSPROBE_BUILT_IN/Achsprobe
id=de.achsprobe.Achsprobe
shots=${ACHSPROBE_SHOTS:-}
[ -z "$shots" ] || mkdir -p "$shots"
# Long enough for a compositor to start on a loaded machine; only a hang meets it.
patience=120

# Runs a compositor where it can start without a login session: logind's
# folder hidden in a mount namespace of its own, so that it takes the nested
# path instead of asking for a seat.
without_logind() {
  local share=(-m)
  [ "$(id -u)" -eq 0 ] || share=(-r -m)
  if [ -d /run/systemd ] && [ ! -d /run/systemd/seats ]; then
    exec unshare "${share[@]}" sh -c 'mount -t tmpfs none /run/systemd && exec "$@"' sh "$@"
  else
    exec "$@"
  fi
}

# Waits until the command succeeds; fails once the patience is gone.
wait_for() {
  local what=$1 end=$((SECONDS + patience))
  shift
  until "$@" 2>/dev/null; do
    if [ "$SECONDS" -ge "$end" ]; then
      echo "$desk: no $what after ${patience} s" >&2
      local log
      for log in app.log view.json; do
        [ ! -s "$work/$log" ] || { echo "$desk: $log:" >&2; tail -n 20 "$work/$log" >&2; }
      done
      return 1
    fi
    sleep 0.2
  done
}

# A private session bus, and one standing in for the system's bus, which
# the shell asks for its power and network indicators.
buses_start() {
  local bus
  for bus in session system; do
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/$bus.address" 4>"$work/$bus.pid"
    pids+=("$(cat "$work/$bus.pid")")
  done
  export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(cat "$work/session.address")
  DBUS_SYSTEM_BUS_ADDRESS=$(cat "$work/system.address")
}

# A home of its own for the compositor, with the desktop entry installed.
home_start() {
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run
  export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
  mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  cp "$root/packaging/$id.desktop" "$XDG_DATA_HOME/applications/"
  # An entry whose command is not on the PATH is no entry to the desktop.
  mkdir -p "$work/bin"
  ln -s "$program" "$work/bin/Achsprobe"
  export PATH=$work/bin:$PATH
}

gnome_start() {
  # The shell reads session modes from the system's data folders only.
  local share=$work/share/gnome-shell
  mkdir -p "$share/extensions" "$share/modes"
  cp -r "$here/desktop/probe@achsprobe.de" "$share/extensions/"
  cp "$here/desktop/achsprobe-test.json" "$share/modes/"
  XDG_DATA_DIRS=$work/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share} \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 without_logind gnome-shell --nested --wayland \
    --wayland-display achsprobe-0 --mode=achsprobe-test >"$work/compositor.log" 2>&1 &
  pids+=($!)
  wait_for "GNOME Shell" gnome_view
  wait_for "Xwayland" eval 'ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* >/dev/null'
  local x11
  x11=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/compositor.log" | head -1)
  export WAYLAND_DISPLAY=achsprobe-0 DISPLAY=$x11
  XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*)
  export XAUTHORITY
}

gnome_view() {
  gdbus call --session --dest org.gnome.Shell --object-path /de/achsprobe/Probe --method de.achsprobe.Probe.Windows \
    | sed "s/^('\(.*\)',)$/\1/" >"$work/view.json" || return 1
  jq -e .windows "$work/view.json" >/dev/null
}

kwin_start() {
  local kwin=kwin_wayland
  # A container that cannot grant the file capabilities of kwin_wayland
  # refuses to start it: a copy without them does as well.
  if ! kwin_wayland --version >/dev/null 2>&1; then
    mkdir -p "$work/bin"
    cp "$(command -v kwin_wayland)" "$work/bin/"
    kwin="$work/bin/kwin_wayland"
  fi
  # KWin starts the session with its displays named: it notes them and waits.
  printf '#!/bin/sh\necho "$$ $WAYLAND_DISPLAY $DISPLAY" >"%s"\nexec sleep 100000\n' "$work/session" \
    >"$work/session.sh"
  chmod +x "$work/session.sh"
  # Xwayland only where the program is to use it.
  local xwayland=--xwayland
  [ "$desk" = kwin ] || xwayland=
  # shellcheck disable=SC2086  # no word when none
  PATH=$(dirname "$kwin"):$PATH QT_LOGGING_RULES='kwin_scripting.debug=true' without_logind \
    kwin_wayland_wrapper --x11-display "$host" $xwayland --width 1024 --height 768 --no-lockscreen \
    --exit-with-session "$work/session.sh" >"$work/compositor.log" 2>&1 &
  pids+=($!)
  wait_for "KWin session" test -s "$work/session"
  local session x11 wayland
  read -r session wayland x11 <"$work/session"
  pids+=("$session")
  export WAYLAND_DISPLAY=$wayland
  if [ "$desk" = kwin ]; then
    export DISPLAY=$x11
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/xauth_*)
    export XAUTHORITY
  fi
  wait_for "KWin's scripting" kwin_view
}

kwin_runs=0
kwin_view() {
  local name=achsprobe-$((++kwin_runs)) script lines
  lines=$(grep -c achsprobe-probe "$work/compositor.log" || true)
  script=$(dbus-send --session --print-reply=literal --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript "string:$here/desktop/kwin-windows.js" "string:$name" | awk '{print $2}')
  # KWin 5 names a loaded script by its number, KWin 6 under /Scripting.
  dbus-send --session --print-reply --dest=org.kde.KWin "/$script" org.kde.kwin.Script.run >/dev/null 2>&1 \
    || dbus-send --session --print-reply --dest=org.kde.KWin "/Scripting/Script$script" org.kde.kwin.Script.run >/dev/null
  local end=$((SECONDS + 10))
  until [ "$(grep -c achsprobe-probe "$work/compositor.log" || true)" -gt "$lines" ] || [ "$SECONDS" -ge "$end" ]; do
    sleep 0.1
  done
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.unloadScript \
    "string:$name" >/dev/null
  grep achsprobe-probe "$work/compositor.log" | tail -1 | sed 's/.*achsprobe-probe //; s/"$//' >"$work/view.json"
  jq -e .windows "$work/view.json" >/dev/null
}

# On plain X11, what the window manager tells every client: the same view.
x11_view() {
  local stack active window area
  stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
  read -r -a area <<<"$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')"
  {
    for window in $stack; do
      eval "$(xdotool getwindowgeometry --shell "$window")"
      # What the program asks of any X11 window manager: the functions of
      # its Motif hints (0x8 minimise, 0x10 maximise), when it names them.
      local hints functions=0x1e
      read -r -a hints <<<"$(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')"
      [ $((hints[0] & 1)) -eq 1 ] && functions=${hints[1]}
      jq -n --arg title "$(xdotool getwindowname "$window")" \
        --arg class "$(xprop -id "$window" WM_CLASS | sed 's/.*", "//; s/"$//')" \
        --argjson x "$X" --argjson y "$Y" --argjson w "$WIDTH" --argjson h "$HEIGHT" \
        --argjson focus "$([ $((window)) -eq $((active)) ] && echo true || echo false)" \
        --argjson minimize "$([ $((functions & 0x8)) -ne 0 ] && echo true || echo false)" \
        --argjson maximize "$([ $((functions & 0x10)) -ne 0 ] && echo true || echo false)" \
        '{id: 0, title: $title, x: $x, y: $y, w: $w, h: $h, focus: $focus, class: $class, desktop: "",
          minimize: $minimize, maximize: $maximize, wayland: false}'
    done
  } | jq -s --argjson x "${area[0]}" --argjson y "${area[1]}" --argjson w "${area[2]}" --argjson h "${area[3]}" \
    '{area: {x: $x, y: $y, w: $w, h: $h}, windows: .}' >"$work/view.json"
}

view() {
  case $desk in
    gnome*) gnome_view ;;
    kwin*) kwin_view ;;
    *) x11_view ;;
  esac
}

# The windows once they have settled: two views alike in a row.
settled_view() {
  local before=""
  view
  until [ "$before" = "$(cat "$work/view.json")" ]; do
    before=$(cat "$work/view.json")
    sleep 0.3
    view
  done
}

# The window of the view with that title. The dialog's title is the boxes'
# too: the dialog is the tallest of them, a box any other.
# KWin tells windows of one title apart by a number after it: "Achsprobe <2>".
window() {
  jq -c --arg t "$1" '[.windows[] | select((.title | sub(" <[0-9]+>\u200e?$"; "")) == $t)] | max_by(.h) // empty' \
    "$work/view.json"
}
box() {
  jq -c '[.windows[] | select((.title | sub(" <[0-9]+>\u200e?$"; "")) == "Achsprobe")]
    | if length > 1 then min_by(.h) else empty end' "$work/view.json"
}
has_window() { view && [ -n "$(window "$1")" ]; }
has_box() { view && [ -n "$(box)" ]; }
lacks_window() { view && [ -z "$(window "$1")" ]; }
# Its place from the bottom of the stack.
level() { jq --argjson w "$1" '[.windows[] | . == $w] | index(true)' "$work/view.json"; }

failures=()
# check <name> <condition...>: a failed check fails the desk, unless the desk
# cannot do better (known_limits): then it is reported.
check() {
  local name=$1
  shift
  if "$@"; then
    echo "$desk: ok: $name"
  elif [[ " $known_limits " == *" $name "* ]]; then
    echo "$desk: as the desktop allows: not $name"
  else
    echo "$desk: FAILED: $name" >&2
    failures+=("$name")
  fi
}

centred_in() {  # window, then the frame it should be centred in
  jq -e -n --argjson w "$1" --argjson o "$2" \
    '(($w.x + $w.w / 2) - ($o.x + $o.w / 2) | fabs) <= 48 and (($w.y + $w.h / 2) - ($o.y + $o.h / 2) | fabs) <= 48' \
    >/dev/null
}
apart_or_below() {  # the monitor clear of the dialog, or under it
  jq -e -n --argjson m "$1" --argjson d "$2" \
    '$m.x >= $d.x + $d.w or $d.x >= $m.x + $m.w or $m.y >= $d.y + $d.h or $d.y >= $m.y + $m.h' >/dev/null \
    || [ "$(level "$1")" -lt "$(level "$2")" ]
}
above() { [ "$(level "$1")" -gt "$(level "$2")" ]; }
focused() { jq -e .focus <<<"$1" >/dev/null; }
no_minimise() { jq -e '.minimize | not' <<<"$1" >/dev/null; }
no_maximise() { jq -e '.maximize | not' <<<"$1" >/dev/null; }
matched() {
  jq -e --arg id "$id" '(.class | ascii_downcase) == ($id | ascii_downcase)
    and (.desktop == "" or .desktop == $id or .desktop == $id + ".desktop")' <<<"$1" >/dev/null
}
ended() { ! kill -0 "$app" 2>/dev/null; }

shot() {
  [ -z "$shots" ] || DISPLAY=$host import -window root "$shots/$desk-$1.png"
}

start_program() {
  ACHSPROBE_PORT=sim "$program" >"$work/app.log" 2>&1 &
  app=$!
  pids+=("$app")
  wait_for "dialog and monitor" eval 'has_window Achsprobe && has_window Portmonitor'
  settled_view
}

# Where the keyboard is not with the dialog, the user turns to it as on any
# desktop: GNOME switches between the windows of one program with Alt+`.
dialog_focused() { view && focused "$(window Achsprobe)"; }
turn_to_dialog() {
  dialog_focused && return 0
  DISPLAY=$host xdotool key "$([[ $desk == gnome* ]] && echo alt+grave || echo alt+Tab)"
  wait_for "dialog with the keyboard" dialog_focused
}

# The key ends the program and its status is 0.
end_with() {
  DISPLAY=$host xdotool key "$1"
  wait_for "end of the program" ended
  local status=0
  wait "$app" || status=$?
  check "ended by $1 with status 0" [ "$status" -eq 0 ]
}

# What the desk started ends with it: the processes it started, and those
# the compositor and the buses started in its runtime folder.
desk_end() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if grep -qzx "XDG_RUNTIME_DIR=$work/run" "/proc/$pid/environ" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  done
  sleep 0.5
  [ -z "${ACHSPROBE_DESKTOP_KEEP:-}" ] || cp -r "$work" "$ACHSPROBE_DESKTOP_KEEP/$desk"
  rm -rf "$work"
}

run_desk() {
  work=$(mktemp -d)
  pids=()
  trap desk_end EXIT
  known_limits=""
  xsession_start 1024x768 "$work" "$patience" "$([ "$desk" = openbox ] && echo openbox || echo none)"
  host=$DISPLAY
  case $desk in
    openbox) wait_for "window manager" eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ;;
    gnome* | kwin*)
      home_start
      buses_start
      "${desk%%-*}_start"
      ;;
  esac
  # KWin offers minimise on every window, whatever the program asks.
  [[ $desk != kwin* ]] || known_limits="no-minimise"
  case $desk in
    *-wayland)
      export QT_QPA_PLATFORM=wayland
      unset DISPLAY
      # xdg-shell lets a client ask for no place and no frame buttons.
      known_limits+=" centred no-minimise no-maximise"
      # Neither keeps the monitor off the dialog nor the keyboard with it: the
      # user turns to the dialog. mutter does not centre a dialog over its
      # parent either.
      known_limits+=" monitor-apart dialog-focused"
      [ "$desk" = gnome-wayland ] && known_limits+=" over-owner"
      ;;
    *) unset QT_QPA_PLATFORM ;;
  esac
  # The pointer rests in a corner: where it is, the compositor's window
  # takes the keys, and it shows no tooltip over the dialog.
  DISPLAY=$host xdotool mousemove 1020 760

  start_program
  shot start
  local dialog monitor
  dialog=$(window Achsprobe)
  monitor=$(window Portmonitor)
  check centred centred_in "$dialog" "$(jq -c .area "$work/view.json")"
  check monitor-apart apart_or_below "$monitor" "$dialog"
  check dialog-focused focused "$dialog"
  check matched matched "$dialog"
  check matched matched "$monitor"
  check no-minimise no_minimise "$dialog"
  check no-maximise no_maximise "$dialog"
  turn_to_dialog
  end_with space

  start_program
  turn_to_dialog
  # Shift+Tab from "Ende" reaches "?"; Space opens the information dialog.
  DISPLAY=$host xdotool key shift+Tab space
  wait_for "information dialog" has_window "Info über Achsprobe"
  settled_view
  shot info
  local info
  info=$(window "Info über Achsprobe")
  dialog=$(window Achsprobe)
  check over-owner centred_in "$info" "$dialog"
  check above-owner above "$info" "$dialog"
  check info-focused focused "$info"
  check no-minimise no_minimise "$info"
  check no-maximise no_maximise "$info"
  DISPLAY=$host xdotool key Escape
  wait_for "end of the information dialog" lacks_window "Info über Achsprobe"

  # From "?" back round to the field, whose text Tab selects: "abc" is refused.
  DISPLAY=$host xdotool key Tab Tab
  DISPLAY=$host xdotool type abc
  DISPLAY=$host xdotool key Tab
  wait_for "refusal box" has_box
  settled_view
  shot refused
  local refusal
  refusal=$(box)
  dialog=$(window Achsprobe)
  check over-owner centred_in "$refusal" "$dialog"
  check above-owner above "$refusal" "$dialog"
  check box-focused focused "$refusal"
  check no-minimise no_minimise "$refusal"
  check no-maximise no_maximise "$refusal"
  DISPLAY=$host xdotool key Return
  wait_for "end of the refusal box" eval '! has_box'
  end_with Escape
  [ ${#failures[@]} -eq 0 ]
}

failed=()
for desk in "${desks[@]}"; do
  case $desk in
    openbox | gnome | gnome-wayland | kwin | kwin-wayland) ;;
    *) echo "desktop-tests: no desk $desk (openbox gnome gnome-wayland kwin kwin-wayland)" >&2; exit 2 ;;
  esac
  start=$SECONDS
  # In the background, where a failing step ends the desk (set -e holds there).
  run_desk &
  if wait $!; then
    echo "desktop-tests: $desk passed in $((SECONDS - start)) s" >&2
  else
    echo "desktop-tests: $desk FAILED after $((SECONDS - start)) s" >&2
    failed+=("$desk")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "desktop-tests: failed: ${failed[*]}" >&2; exit 1; }
