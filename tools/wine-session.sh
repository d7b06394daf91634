# shellcheck shell=bash
# A Wine session for the scripts that drive the real program under Wine, set
# up as a slow or emulated CPU needs it. Sourced after tools/xsession.sh,
# whose display and wait_until it uses; the caller keeps a `pids` array that
# its cleanup kills and a `fail` that ends it. WINEPREFIX names the prefix.
#   wine_session_start <wine loader> <folder for the logs>
#   wine_session_release    once the program's own window shows
#   wine_session_end        in the caller's cleanup
#
# Wine starts its desktop process with a session's first window and gives
# that window 10 s for it; on an emulated CPU that can be too little, and
# the window then cannot be made ("The explorer process failed to start").
# So: the prefix is made or brought up to date in a session of its own, which
# is ended (a desktop started while wineboot still writes the prefix stays
# without a display driver); then one session is kept for the run, and
# Wine's Notepad is started in it, again while it fails, and kept until the
# program's window shows, since a desktop whose last program ends is closed
# and the next program waits for it anew.

wine_server=wineserver
for wine_candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32; do
  [ -x "$wine_candidate" ] && { wine_server=$wine_candidate; break; }
done
wine_session_kept=0
wine_notepad=''

wine_notepad_shown() {
  [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)" ] || ! kill -0 "$1" 2>/dev/null
}

# Notepad, by its path so that it runs in the process started here, until
# its window shows; false when it ended without one.
wine_desktop_up() {
  local wine=$1 logs=$2
  WINEDEBUG=-all,err+all "$wine" 'C:\windows\system32\notepad.exe' >"$logs/notepad.log" 2>&1 &
  wine_notepad=$!
  pids+=("$wine_notepad")
  wait_until 600 wine_notepad_shown "$wine_notepad" || true
  kill -0 "$wine_notepad" 2>/dev/null && return 0
  wait "$wine_notepad" 2>/dev/null || true
  return 1
}

wine_session_start() {
  local wine=$1 logs=$2 tries=1
  mkdir -p "$WINEPREFIX"
  "$wine_server" -k 2>/dev/null || true
  # A run ended while Wine wrote its registry (an emulated PC killed, say)
  # leaves it empty, and Wine fails on it without a word: made anew.
  if [ -e "$WINEPREFIX/system.reg" ] && [ ! -s "$WINEPREFIX/system.reg" ]; then
    echo "wine: $WINEPREFIX has an empty registry; it is made anew" >&2
    find "$WINEPREFIX" -mindepth 1 -delete
  fi
  local status=0
  WINEDEBUG=-all,err+all "$wine" wineboot -i >"$logs/wineboot.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "wineboot ended with status $status: $(tail -n 15 "$logs/wineboot.log")"
  # A program that crashes ends, rather than waiting behind Wine's crash dialog.
  if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  fi
  "$wine_server" -w
  "$wine_server" -p || fail "wineserver did not start"
  wine_session_kept=1
  until wine_desktop_up "$wine" "$logs"; do
    [ "$tries" -lt 10 ] || fail "Wine's desktop did not come up after $tries tries: $(tail -n 5 "$logs/notepad.log")"
    tries=$((tries + 1))
  done
}

# The program holds the desktop now.
wine_session_release() {
  [ -n "$wine_notepad" ] || return 0
  kill "$wine_notepad" 2>/dev/null || true
  wait "$wine_notepad" 2>/dev/null || true
  wine_notepad=''
}

wine_session_end() {
  [ "$wine_session_kept" = 1 ] && "$wine_server" -k 2>/dev/null
  wine_session_kept=0
}
