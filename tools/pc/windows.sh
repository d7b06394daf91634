#!/usr/bin/env bash
# Inside the emulated PC, as root: the 32-bit Windows build under wine32,
# which this machine's own kernel cannot start. First its tests, then
# Achsprobe.exe driven end to end (tools/wine-e2e.sh) with the 32-bit
# stand-in inpout32.dll beside it: the stand-in's log must hold every Out32
# call of the two jogs, address and value, in order.
#   tools/pc/windows.sh <build-win32> <stand-in inpout32.dll>
set -euo pipefail
build=$(cd "$1" && pwd)
dll=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# With wine64 installed, a new prefix would be a 64-bit one holding both
# halves (about 1 GB); the program is 32-bit only.
export WINEARCH=win32 WINEDEBUG=-all LC_ALL=C.UTF-8

echo "== tests" >&2
start=$SECONDS
# The host's own Wine runs may have made 64-bit prefixes under these names in
# the shared build folder: the guest's 32-bit ones are kept beside them and
# take their place in the guest alone.
for prefix in wineprefix wineprefix-e2e; do
  mkdir -p "$build/$prefix" "$build/$prefix-guest32"
  mount --bind "$build/$prefix-guest32" "$build/$prefix" || { echo "windows: cannot set up $prefix" >&2; exit 1; }
done
# Their prefix, booted first: emulated, wineboot takes longer than the test
# that boots it allows. One whose registry a killed run left empty (9p keeps
# the guest's writes in its cache until they are flushed) is made anew.
if [ ! -s "$build/wineprefix/system.reg" ]; then
  find "$build/wineprefix" -mindepth 1 -delete
  WINEPREFIX=$build/wineprefix wine wineboot -i
  echo "windows: a 32-bit prefix booted in $((SECONDS - start)) s" >&2
fi
# The end-to-end runs in the tests simulate the port or need a prefix of their
# own to boot: the host runs them, and the end to end runs below with the stand-in.
failed=0
ctest --test-dir "$build" -E '^(wine_e2e|wine_options)' --output-on-failure >&2 || failed=1
echo "windows: tests in $((SECONDS - start)) s" >&2

echo "== end to end with inpout32.dll" >&2
lpt=/tmp/lpt
mkdir -p "$lpt"
cp "$build/Achsprobe.exe" "$dll" "$lpt/"
start=$SECONDS
WINEPREFIX=$build/wineprefix ACHSPROBE_PORT=auto bash "$here/../wine-e2e.sh" "$lpt/Achsprobe.exe" wine || failed=1
echo "windows: end to end in $((SECONDS - start)) s" >&2

# A program that ends before its window shows is told at once, in the same
# (booted) prefix, with its status and words.
echo "== end to end with a program that ends at once" >&2
start=$SECONDS
WINEPREFIX=$build/wineprefix bash "$here/../../tests/win32/e2e-early-end.sh" "$here/../wine-e2e.sh" \
  "$build/tests/win32/ends_at_once.exe" wine >&2 || failed=1
echo "windows: an early end told in $((SECONDS - start)) s" >&2

# "+ X" on LPT 1 and "- Z" on LPT 2: each step a pulse, then all lines low.
expected=$(for _ in $(seq 400); do printf '0378 02\n0378 00\n'; done
           for _ in $(seq 400); do printf '0278 30\n0278 00\n'; done)
log=$lpt/inpout32.log
if [ "$(cat "$log")" != "$expected" ]; then
  echo "windows: inpout32.dll took $(wc -l <"$log") Out32 calls, not the jogs' 1600; the first that differ:" >&2
  diff <(echo "$expected") "$log" | head -n 10 >&2 || true
  exit 1
fi
echo "windows: inpout32.dll took the jogs' 1600 Out32 calls, each to its port with its value"
exit "$failed"
