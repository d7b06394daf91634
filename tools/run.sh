#!/usr/bin/env bash
# Installs what building the program needs, builds it without tests and
# benchmarks into build-run/ and starts it; arguments go to the program.
# The icons and man pages are built too, so that `cmake --install build-run` works.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
achsprobe_install_missing
ACHSPROBE_BUILD_DIR=${ACHSPROBE_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-run}
achsprobe_configure=(-DACHSPROBE_TESTS=OFF -DACHSPROBE_BENCH=OFF)
achsprobe_build

# --help and --version open no window.
window=1
for argument in "$@"; do
  case $argument in -h | --help | --version) window=0 ;; esac
done
if [ "$window" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  command=$(printf ' %q' "$ACHSPROBE_BUILT_IN/Achsprobe" "$@")
  cat >&2 <<MSG
Achsprobe is a desktop program and there is no display here (DISPLAY and WAYLAND_DISPLAY are unset).
Start it on a desktop, or under a virtual X server that you can see through a viewer or a
screenshot (sudo apt-get install xvfb):
  xvfb-run -a$command
MSG
  exit 1
fi
exec "$ACHSPROBE_BUILT_IN/Achsprobe" "$@"
