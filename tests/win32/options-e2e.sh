#!/usr/bin/env bash
# The Windows program's options under Wine, as a user gives them: on the
# command line, and through a .cmd file as docs/windows.md shows it (the
# command line a shortcut's target makes too). A stand-in inpout32.dll
# beside Achsprobe.exe logs every Out32 call: a jog with --lpt1 0xd010 must
# reach 0xd010, 800 writes, and no other address. A wrong option gives its
# box and exit status 2 without the dialog.
#   tests/win32/options-e2e.sh <Achsprobe.exe> <stand-in dll> [wine loader]
# Exit 77 (skipped) when Xvfb, openbox or xdotool is missing.
set -euo pipefail
exe=$1
dll=$2
wine=${3:-wine}
fail() {
  echo "options-e2e [$SECONDS s]: $*" >&2
  exit 1
}
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/xsession.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-session.sh"
xsession_at_exit=(wine_session_end)
xsession_open 1024x768
# A prefix of its own: a Wine session bound to another display cannot open
# windows on this one.
export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}-options WINEDEBUG=-all
wine_session_start "$wine" "$work"

folder=$work/Achsprobe
mkdir -p "$folder"
cp "$exe" "$dll" "$folder/"
log=$folder/$(basename "$dll" .dll).log
# The variable says otherwise: the option wins.
export ACHSPROBE_PORT=sim

dialogs() { xdotool search --onlyvisible --name '^Achsprobe$' 2>/dev/null | wc -l || true; }
dialog_up() { [ "$(dialogs)" -ge 1 ]; }
logged() { [ -f "$log" ] && [ "$(wc -l <"$log")" -ge "$1" ]; }
# "+ X", at its place in the template's dialog units (107 x 157).
jog_plus_x() {
  local dialog
  wait_until 600 dialog_up || fail "no dialog: $(tail -n 5 "$work/app.log")"
  wine_session_release
  dialog=$(xdotool search --onlyvisible --name '^Achsprobe$' | head -1)
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((77 * WIDTH / 107)) $((67 * HEIGHT / 157)) click 1
  wait_until 600 logged "$1" || fail "the stand-in took $(wc -l <"$log" 2>/dev/null || echo 0) writes, not $1"
  xdotool key Escape
}
expected() {
  for _ in $(seq "$1"); do
    for _ in $(seq 400); do printf 'd010 02\nd010 00\n'; done
  done
}

# 1. On the command line.
"$wine" "$folder/Achsprobe.exe" --port auto --lpt1 0xd010 >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
jog_plus_x 800
wait "$app" || fail "the program ended with $?: $(cat "$work/app.log")"
[ "$(cat "$log")" = "$(expected 1)" ] || fail "the writes of --lpt1 0xd010 went elsewhere: $(sort "$log" | uniq -c)"
echo "options-e2e [$SECONDS s]: --port auto --lpt1 0xd010: 800 writes to 0xd010" >&2

# 2. Through a .cmd file beside the program, as the Windows page writes it.
printf '@echo off\r\nstart "" "%%~dp0Achsprobe.exe" --port auto --lpt1 0xD010\r\n' >"$folder/Achsprobe-D010.cmd"
"$wine" cmd /c "$(WINEPREFIX=$WINEPREFIX "$wine" winepath -w "$folder/Achsprobe-D010.cmd" 2>/dev/null)" \
  >"$work/app.log" 2>&1
jog_plus_x 1600
ended() { [ "$(dialogs)" -eq 0 ]; }
wait_until 300 ended || fail "Escape did not end the program started by the .cmd file"
[ "$(cat "$log")" = "$(expected 2)" ] || fail "the .cmd file's writes went elsewhere: $(sort "$log" | uniq -c)"
echo "options-e2e [$SECONDS s]: Achsprobe-D010.cmd: 800 writes to 0xd010" >&2

# 3. A wrong option: its box, then exit status 2, and nothing written.
"$wine" "$folder/Achsprobe.exe" --lpt1 0378 >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
wait_until 600 dialog_up || fail "no box for a wrong option: $(cat "$work/app.log")"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Achsprobe$" | head -1)" 2>/dev/null || true
xdotool key Return
status=0
wait "$app" || status=$?
[ "$status" -eq 2 ] || fail "a wrong option ended with $status, not 2: $(cat "$work/app.log")"
grep -q "Try 'Achsprobe.exe --help'" "$work/app.log" || fail "no advice on stderr: $(cat "$work/app.log")"
[ "$(wc -l <"$log")" -eq 1600 ] || fail "a wrong option wrote to the port"
echo "options-e2e [$SECONDS s]: --lpt1 0378: its box, exit status 2" >&2
