# shellcheck shell=bash
# A Wine session for the scripts that drive the real program under Wine, set
# up as a slow or emulated CPU needs it. Sourced after tools/xsession.sh,
# whose display and wait_until it uses; the caller keeps a `pids` array that
# its cleanup kills and a `fail` that ends it. WINEPREFIX names the prefix.
#   wine_session_start <wine loader> <folder for the logs>
#   wine_session_release    once the program's own window shows
#   wine_session_end        in the caller's cleanup
#
# Wine starts its desktop process (explorer /desktop) with a session's first
# window and waits 10 s for it; then that program's thread makes the desktop
# window itself, which the desktop process cannot take over and which ends
# with that program, so the next program starts the desktop process anew.
# On an emulated CPU 10 s can be too little every time, and no window can
# be made ("The explorer process failed to start"). So: the prefix is made
# or brought up to date in a session of its own, which is ended; then one
# session is kept for the run. In it, a console program that waits for its
# input holds the desktop (a desktop whose last program ends is closed), and
# its prompt tells that the session's own boot is over; then the desktop
# process is started here and waited for as long as it takes, and Wine's
# Notepad shows that windows can be made (again while it fails), until the
# program's own window shows. A prefix already up to date skips the first.

wine_server=wineserver
for wine_candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32; do
  [ -x "$wine_candidate" ] && { wine_server=$wine_candidate; break; }
done
wine_session_kept=0
wine_notepad=''
wine_holder=''
wine_explorer=''

wine_no_crash_dialog='"ShowCrashDialog"=dword:00000000'

# The prefix was brought up to date by this Wine (it keeps the time of the
# wine.inf it was made from) and a crash ends the program: no session of its
# own is needed for it.
wine_prefix_ready() {
  local inf
  for inf in /usr/share/wine/wine.inf /usr/local/share/wine/wine.inf ''; do
    [ -f "$inf" ] && break
  done
  [ -n "$inf" ] && [ -s "$WINEPREFIX/.update-timestamp" ] &&
    [ "$(cat "$WINEPREFIX/.update-timestamp")" = "$(stat -c %Y "$inf")" ] &&
    grep -q "$wine_no_crash_dialog" "$WINEPREFIX/user.reg" 2>/dev/null
}

# The console program has its prompt (a program's start waits for the
# session's boot), or has ended.
wine_session_ready() {
  grep -q '>' "$2" 2>/dev/null || ! kill -0 "$1" 2>/dev/null
}

# Wine's desktop process has made its windows (none of them shown), or ended.
wine_explorer_up() {
  [ -n "$(xdotool search --pid "$1" 2>/dev/null)" ] || ! kill -0 "$1" 2>/dev/null
}

wine_notepad_shown() {
  [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)" ] || ! kill -0 "$1" 2>/dev/null
}

# Notepad, by its path so that it runs in the process started here, until
# its window shows; false when it ended without one.
wine_desktop_up() {
  local wine=$1 logs=$2
  WINEDEBUG=-all,err+all "$wine" 'C:\windows\system32\notepad.exe' >>"$logs/notepad.log" 2>&1 &
  wine_notepad=$!
  pids+=("$wine_notepad")
  wait_until 600 wine_notepad_shown "$wine_notepad" || true
  kill -0 "$wine_notepad" 2>/dev/null && return 0
  wait "$wine_notepad" 2>/dev/null || true
  return 1
}

wine_session_start() {
  local wine=$1 logs=$2 tries=1 began=$SECONDS booted desktop
  mkdir -p "$WINEPREFIX"
  "$wine_server" -k 2>/dev/null || true
  # A run ended while Wine wrote its registry (an emulated PC killed, say)
  # leaves it empty, and Wine fails on it without a word: made anew.
  if [ -e "$WINEPREFIX/system.reg" ] && [ ! -s "$WINEPREFIX/system.reg" ]; then
    echo "wine: $WINEPREFIX has an empty registry; it is made anew" >&2
    find "$WINEPREFIX" -mindepth 1 -delete
  fi
  if ! wine_prefix_ready; then
    local status=0
    WINEDEBUG=-all,err+all "$wine" wineboot -i >"$logs/wineboot.log" 2>&1 || status=$?
    [ "$status" = 0 ] || fail "wineboot ended with status $status: $(tail -n 15 "$logs/wineboot.log")"
    # A program that crashes ends, rather than waiting behind Wine's crash dialog.
    if ! grep -q "$wine_no_crash_dialog" "$WINEPREFIX/user.reg"; then
      "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    fi
    "$wine_server" -w
  fi
  "$wine_server" -p || fail "wineserver did not start"
  wine_session_kept=1
  rm -f "$logs/holder.in"
  mkfifo "$logs/holder.in"
  sleep infinity >"$logs/holder.in" &
  pids+=($!)
  WINEDEBUG=-all,err+all "$wine" 'C:\windows\system32\cmd.exe' <"$logs/holder.in" >"$logs/holder.log" 2>"$logs/holder.err" &
  wine_holder=$!
  pids+=("$wine_holder")
  wait_until 900 wine_session_ready "$wine_holder" "$logs/holder.log" ||
    fail "Wine's session did not start within 900 s: $(tail -n 5 "$logs/holder.err")"
  kill -0 "$wine_holder" 2>/dev/null || fail "Wine's cmd ended at its start: $(tail -n 5 "$logs/holder.err")"
  booted=$SECONDS
  WINEDEBUG=-all,err+all "$wine" 'C:\windows\system32\explorer.exe' /desktop >"$logs/explorer.log" 2>&1 &
  wine_explorer=$!
  pids+=("$wine_explorer")
  wait_until 900 wine_explorer_up "$wine_explorer" ||
    fail "Wine's desktop process made no window within 900 s: $(tail -n 5 "$logs/explorer.log")"
  desktop=$SECONDS
  until wine_desktop_up "$wine" "$logs"; do
    [ "$tries" -lt 10 ] || fail "Wine's desktop did not come up after $tries tries: $(tail -n 5 "$logs/notepad.log")"
    tries=$((tries + 1))
  done
  echo "wine: prefix and session up in $((booted - began)) s, the desktop in $((desktop - booted)) s more," \
    "Notepad's window in $((SECONDS - desktop)) s more (tries: $tries)" >&2
}

# The program's window shows: Notepad is not needed beside it.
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
