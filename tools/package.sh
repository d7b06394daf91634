#!/usr/bin/env bash
# Makes a release package, installing first what building it needs:
#   bash tools/package.sh            the Debian package, in build-run/
#   bash tools/package.sh windows    the Windows zip, from the 32-bit build in build-win32/
set -euo pipefail
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case ${1:-deb} in
  deb)
    achsprobe_install_missing
    achsprobe_deb
    echo "Made ${ACHSPROBE_DEB#"$PWD"/}; install it with: sudo apt-get install ./${ACHSPROBE_DEB#"$PWD"/}"
    ;;
  windows)
    achsprobe_install_missing g++-mingw-w64-i686-posix unzip
    achsprobe_windows_build "$root/build-win32" mingw-i686.cmake achsprobe
    achsprobe_windows_zip "$root/build-win32"
    echo "Made ${ACHSPROBE_ZIP#"$PWD"/}"
    ;;
  *)
    echo "usage: tools/package.sh [deb|windows]" >&2
    exit 2
    ;;
esac
