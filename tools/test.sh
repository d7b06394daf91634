#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# ACHSPROBE_SANITIZE=1 also runs every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer; CI does so unless ACHSPROBE_SANITIZE=0.
# ACHSPROBE_DEB=1 also checks the .deb in a clean Debian 12 root.
# ACHSPROBE_FUZZ=1 also fuzzes every reader of outside input for
# ACHSPROBE_FUZZ_SECONDS each (300, the longer run, by default); in CI
# (CI=true) it runs them for 60 s each unless ACHSPROBE_FUZZ=0. What the
# runs find is kept in ACHSPROBE_FUZZ_CORPUS (build-fuzz/corpus) and each
# run starts from it: keep that folder between CI runs.
# ACHSPROBE_WINDOWS=1 also cross-builds for Windows, runs those tests under
# Wine and makes and checks the Windows zip; CI does so unless ACHSPROBE_WINDOWS=0.
# ACHSPROBE_PC=1 also runs both programs in an emulated PC (tools/pc-tests.sh);
# CI does so unless ACHSPROBE_PC=0.
# ACHSPROBE_DEBIAN13=1 also runs this command, Linux part only, in a clean
# Debian 13 root kept in build-trixie/ (tools/test-in-debian.sh; root only);
# CI does so unless ACHSPROBE_DEBIAN13=0. ACHSPROBE_UNSTABLE=1 does the same
# in Debian unstable (build-sid/), never by default.
# ACHSPROBE_DEB13=1 checks the .deb in a clean Debian 13 root as well.
# ACHSPROBE_DESKTOPS=1 also drives the program on GNOME Shell and KWin, nested
# in a virtual X server, and on openbox (tools/desktop-tests.sh); CI does so
# unless ACHSPROBE_DESKTOPS=0.
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# sigrok-cli and gtkwave read back the recorded waveforms; desktop-file-utils
# and appstream check the installed desktop entry and metainfo.
achsprobe_install_missing "${achsprobe_test_packages[@]}" sigrok-cli gtkwave desktop-file-utils appstream
achsprobe_build
# Tests never need a display: widgets run on Qt's offscreen platform.
ctest --test-dir "$ACHSPROBE_BUILT_IN" -j2 --output-on-failure

# ACHSPROBE_SANITIZE=1: the whole suite again, built with ASan and UBSan;
# in CI too, unless ACHSPROBE_SANITIZE=0.
sanitize=${ACHSPROBE_SANITIZE:-}
[ -z "$sanitize" ] && [ "${CI:-}" = true ] && sanitize=1
if [ "$sanitize" = 1 ]; then
  achsprobe_sanitized_tests
fi

# ACHSPROBE_DEBIAN13=1: the same tests on Debian 13's compiler and Qt, in a
# clean root; in CI too, unless ACHSPROBE_DEBIAN13=0. ACHSPROBE_UNSTABLE=1:
# on unstable's, only when asked.
debian13=${ACHSPROBE_DEBIAN13:-}
[ -z "$debian13" ] && [ "${CI:-}" = true ] && debian13=1
if [ "$debian13" = 1 ]; then
  bash "$(dirname "${BASH_SOURCE[0]}")/test-in-debian.sh" trixie
fi
if [ "${ACHSPROBE_UNSTABLE:-}" = 1 ]; then
  bash "$(dirname "${BASH_SOURCE[0]}")/test-in-debian.sh" sid
fi

# ACHSPROBE_WINDOWS=1: the Windows build, its tests under Wine; in CI too,
# unless ACHSPROBE_WINDOWS=0.
windows=${ACHSPROBE_WINDOWS:-}
[ -z "$windows" ] && [ "${CI:-}" = true ] && windows=1
if [ "$windows" = 1 ]; then
  achsprobe_windows_tests
fi

# ACHSPROBE_PC=1: the Linux program against the kernel's own ppdev, and the
# 32-bit Windows program under wine32, in QEMU; in CI too, unless ACHSPROBE_PC=0.
pc=${ACHSPROBE_PC:-}
[ -z "$pc" ] && [ "${CI:-}" = true ] && pc=1
if [ "$pc" = 1 ]; then
  achsprobe_pc_tests
fi

# ACHSPROBE_DESKTOPS=1: the windows as GNOME, KWin and openbox show them; in
# CI too, unless ACHSPROBE_DESKTOPS=0.
desktops=${ACHSPROBE_DESKTOPS:-}
[ -z "$desktops" ] && [ "${CI:-}" = true ] && desktops=1
if [ "$desktops" = 1 ]; then
  ACHSPROBE_BUILD_DIR=$ACHSPROBE_BUILT_IN bash "$(dirname "${BASH_SOURCE[0]}")/desktop-tests.sh"
fi

fuzz=${ACHSPROBE_FUZZ:-}
seconds=${ACHSPROBE_FUZZ_SECONDS:-300}
if [ -z "$fuzz" ] && [ "${CI:-}" = true ]; then
  fuzz=1
  seconds=${ACHSPROBE_FUZZ_SECONDS:-60}
fi
if [ "$fuzz" = 1 ]; then
  achsprobe_fuzz "$seconds"
fi

# ACHSPROBE_DEB=1: the README's install steps in a clean Debian 12 root, and
# the package they make installed into another and started there
# (tools/check-deb.sh; root only). Several minutes: not run in CI.
if [ "${ACHSPROBE_DEB:-}" = 1 ]; then
  bash "$(dirname "${BASH_SOURCE[0]}")/check-deb.sh"
fi
# ACHSPROBE_DEB13=1: the same in Debian 13 roots, with a package built there.
if [ "${ACHSPROBE_DEB13:-}" = 1 ]; then
  bash "$(dirname "${BASH_SOURCE[0]}")/check-deb.sh" trixie
fi
