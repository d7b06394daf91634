#!/usr/bin/env bash
# Runs a command as an ordinary user beside a RealtimeKit of its own: a private
# system bus (dbus-daemon), polkitd on it with one rule, and rtkit-daemon on it,
# all ended when the command ends, also when it or the set-up fails.
#   sudo tools/rtkit-bus.sh [--user NAME] [--requests N] [--] COMMAND [ARG]...
# The command runs as NAME (default: nobody) without capabilities and with an
# RLIMIT_RTPRIO of 0, so that only the broker can raise it, and with
# DBUS_SYSTEM_BUS_ADDRESS set to the private bus.
#
# rtkit-daemon asks polkit before it grants real time, and polkit's default
# for that grants it only to a process in a local login session, which a test
# set-up has none of (no polkit at all, and rtkit-daemon refuses every request).
# So polkitd runs on the private bus with a rule that grants real time to NAME,
# read from a private mount namespace: the machine's own rules are left as
# they are. RealtimeKit keeps its default limits (priority 20, RLIMIT_RTTIME
# up to 200 ms), except its burst: N requests per 20 s (default 1000, where a
# desktop's allows 25) so that a benchmark's requests are all answered.
#
# Needs root, as the broker and polkitd do on a desktop. Exit 77 when root or
# anything it needs is missing; otherwise the command's own status.
set -euo pipefail

user=nobody
requests=1000
while [ $# -gt 0 ]; do
  case $1 in
    --user) user=${2:?--user needs a name}; shift 2 ;;
    --requests) requests=${2:?--requests needs a number}; shift 2 ;;
    --) shift; break ;;
    -h | --help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: sudo $0 [--user NAME] [--requests N] [--] COMMAND [ARG]..." >&2
  exit 2
fi

missing() {
  echo "rtkit-bus: $*" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || missing "must run as root: rtkit-daemon and polkitd start as root, then drop to their own users (sudo $0 ...)"
getent passwd "$user" >/dev/null || missing "there is no user '$user' (choose one with --user NAME)"
[ "$(id -u "$user")" -ne 0 ] || missing "'$user' is root: the broker is for a user who may not raise itself"

find_program() {
  local path
  for path in "$@"; do
    if [ -x "$path" ]; then
      echo "$path"
      return 0
    fi
  done
  return 1
}
rtkit=$(find_program /usr/libexec/rtkit-daemon /usr/lib/rtkit/rtkit-daemon) \
  || missing "rtkit-daemon is not installed (sudo apt-get install rtkit)"
polkitd=$(find_program /usr/lib/polkit-1/polkitd /usr/libexec/polkitd) \
  || missing "polkitd is not installed (sudo apt-get install polkitd)"
[ -d /etc/polkit-1/rules.d ] || missing "polkitd has no /etc/polkit-1/rules.d (sudo apt-get install polkitd)"
command -v dbus-daemon >/dev/null || missing "dbus-daemon is not installed (sudo apt-get install dbus-daemon)"
command -v dbus-send >/dev/null || missing "dbus-send is not installed (sudo apt-get install dbus-bin)"
for tool in unshare setpriv prlimit; do
  command -v "$tool" >/dev/null || missing "$tool is not installed (sudo apt-get install util-linux)"
done
unshare --mount true 2>/dev/null || missing "cannot make a private mount namespace for polkitd's rule (unshare --mount needs CAP_SYS_ADMIN)"

work=$(mktemp -d /tmp/rtkit-bus.XXXXXX)
# The user reaches the bus socket; polkitd, once it is its own user, reads the rule.
chmod 755 "$work"
pids=()
cleanup() {
  local pid i
  # In reverse order of start: the broker leaves the bus before polkit and the bus go.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "rtkit-bus: $1" >&2
  if [ -s "$2" ]; then
    echo "rtkit-bus: its output:" >&2
    sed 's/^/  /' "$2" >&2
  fi
  exit 1
}

socket=$work/system_bus_socket
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
  <!-- Names belong to the daemons, which start as root. -->
  <policy user="root"><allow own="*"/></policy>
  <policy user="polkitd"><allow own="org.freedesktop.PolicyKit1"/></policy>
</busconfig>
CONF
# It writes its address once it listens; should it fail first, the read ends empty.
mkfifo "$work/address"
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/address" 2>"$work/bus.log" &
pids+=($!)
read -r address <"$work/address" || true
[ -n "$address" ] || fail "the private bus did not start" "$work/bus.log"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$socket

# Waits until `program` (`pid`) has its `name` on the bus; fails with its
# `log` once it has ended without, after the `logger` that writes the log.
await_name() {
  local program=$1 name=$2 pid=$3 log=$4 logger=${5:-}
  until dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true'; do
    if ! kill -0 "$pid" 2>/dev/null; then
      [ -z "$logger" ] || wait "$logger" || true
      fail "$program ended before it took $name on the bus" "$log"
    fi
    sleep 0.1
  done
}

mkdir "$work/rules.d"
cat >"$work/rules.d/50-rtkit-bus.rules" <<RULE
polkit.addRule(function(action, subject) {
    if (action.id == "org.freedesktop.RealtimeKit1.acquire-real-time" && subject.user == "$user") {
        return polkit.Result.YES;
    }
});
RULE
chmod -R a+rX "$work/rules.d"
# unshare and sh exec polkitd, so the pid is polkitd's own.
unshare --mount --propagation private \
  sh -c 'mount --bind "$1" /etc/polkit-1/rules.d && exec "$2"' sh "$work/rules.d" "$polkitd" \
  >"$work/polkit.log" 2>&1 &
pids+=($!)
await_name polkitd org.freedesktop.PolicyKit1 "${pids[-1]}" "$work/polkit.log"

# Through a pipe: the broker sets RLIMIT_FSIZE to 0, and a write to a file would end it.
mkfifo "$work/rtkit.pipe"
cat <"$work/rtkit.pipe" >"$work/rtkit.log" &
logger=$!
"$rtkit" --stderr --actions-burst-sec=20 --actions-per-burst-max="$requests" 2>"$work/rtkit.pipe" &
pids+=($!)
await_name rtkit-daemon org.freedesktop.RealtimeKit1 "${pids[-1]}" "$work/rtkit.log" "$logger"

home=$(getent passwd "$user" | cut -d: -f6)
# In the background, so that a signal to this script ends it at once (then the
# command too, first of all); its input stays the script's.
prlimit --rtprio=0:0 -- \
  setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups --inh-caps=-all --bounding-set=-all \
  env HOME="$home" USER="$user" LOGNAME="$user" DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" "$@" <&0 &
pids+=($!)
status=0
wait "${pids[-1]}" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/rtkit.log" ]; then
  echo "rtkit-bus: the command ended with $status; what rtkit-daemon said:" >&2
  grep -v 'Supervising' "$work/rtkit.log" | sed 's/^/  /' >&2 || true
fi
exit "$status"
