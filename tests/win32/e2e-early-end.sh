#!/usr/bin/env bash
# tools/wine-e2e.sh against a program that ends at once: the script fails, and
# says the program's status and what it wrote, instead of waiting for a window.
#   tests/win32/e2e-early-end.sh <wine-e2e.sh> <EndsAtOnce.exe> [wine loader]
set -u
said=$(bash "$1" "$2" "${3:-wine}" 2>&1)
status=$?
[ "$status" -eq 77 ] && { echo "$said"; exit 77; }
echo "$said"
if [ "$status" -eq 0 ]; then
  echo "e2e-early-end: wine-e2e.sh passed a program that never showed a window" >&2
  exit 1
fi
for expected in "the program ended with status 3" "EndsAtOnce: no window today."; do
  if ! grep -qF "$expected" <<<"$said"; then
    echo "e2e-early-end: wine-e2e.sh did not say \"$expected\"" >&2
    exit 1
  fi
done
echo "e2e-early-end: the early end was told with its status and output"
