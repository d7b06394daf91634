#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=deps.sh
. "$root/tools/deps.sh"
achsprobe_install_missing

build=${ACHSPROBE_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target achsprobe

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Achsprobe is a desktop program and there is no display here (DISPLAY and WAYLAND_DISPLAY are unset).
Start it on a desktop, or under a virtual X server:
  xvfb-run -a $build/Achsprobe
or without any window system at all:
  QT_QPA_PLATFORM=offscreen $build/Achsprobe
MSG
  exit 1
fi
exec "$build/Achsprobe" "$@"
