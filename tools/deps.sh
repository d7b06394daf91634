#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Sourced by run.sh and test.sh; quick when everything is there.
set -euo pipefail

achsprobe_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev fonts-dejavu-core fonts-dejavu-extra
  binutils-mingw-w64-i686
  libgtest-dev libgmock-dev libbenchmark-dev sigrok-cli
)

achsprobe_install_missing() {
  local missing=() pkg
  for pkg in "${achsprobe_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}) and not root: install them or run as root." >&2; return 1; }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}
