#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
achsprobe_install_missing
achsprobe_build achsprobe

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Achsprobe is a desktop program and there is no display here (DISPLAY and WAYLAND_DISPLAY are unset).
Start it on a desktop, or under a virtual X server (Debian package xvfb):
  xvfb-run -a $ACHSPROBE_BUILT_IN/Achsprobe
or without any window system at all:
  QT_QPA_PLATFORM=offscreen $ACHSPROBE_BUILT_IN/Achsprobe
MSG
  exit 1
fi
exec "$ACHSPROBE_BUILT_IN/Achsprobe" "$@"
