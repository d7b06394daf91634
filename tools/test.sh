#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
achsprobe_install_missing sigrok-cli   # reads back the recorded waveforms
achsprobe_build
# Tests never need a display: widgets run on Qt's offscreen platform.
ctest --test-dir "$ACHSPROBE_BUILT_IN" -j2 --output-on-failure
