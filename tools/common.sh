#!/usr/bin/env bash
# What run.sh and test.sh share: the Debian packages the build needs, installed
# when any is missing, and the build itself.
# Quick when everything is there. Extra packages may be named as arguments.
set -euo pipefail

# What building the program needs (dpkg-dev: Debian's build flags, and with
# file the Debian package); the tests and benchmarks need
# achsprobe_test_packages too.
achsprobe_packages=(
  g++ cmake ninja-build pkg-config dpkg-dev file
  qt6-base-dev qt6-svg-dev qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra
  librsvg2-bin
  binutils-mingw-w64-i686
)
achsprobe_test_packages=(libgtest-dev libgmock-dev libbenchmark-dev)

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
  # Other installs may hold the package lock for a while: wait for it.
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  # Through env: sudo passes on no variable set before it.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}" >&2
}

# Configures the build folder ($ACHSPROBE_BUILD_DIR, default build/) with the
# options in achsprobe_configure, and builds the given targets (all when
# none), on both cores.
achsprobe_configure=()
achsprobe_build() {
  local root build
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${ACHSPROBE_BUILD_DIR:-$root/build}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${achsprobe_configure[@]+"${achsprobe_configure[@]}"} >/dev/null
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$build" -j2 "${targets[@]}"
  ACHSPROBE_BUILT_IN=$build
}

# Builds the fuzz targets with clang into build-fuzz/ and runs each from its
# seeds (fuzz/corpus/<target>) and what earlier runs found for $1 seconds.
# What a run finds goes to $ACHSPROBE_FUZZ_CORPUS/<target> (build-fuzz/corpus
# by default), so the corpora grow from run to run where that folder is kept.
# A crash, a leak, undefined behaviour or a hang fails the run; the input that
# did it is kept in build-fuzz/.
achsprobe_fuzz() {
  local seconds=$1 root build seeds target found corpora
  achsprobe_install_missing clang-14 libclang-rt-14-dev
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=$root/build-fuzz
  corpora=${ACHSPROBE_FUZZ_CORPUS:-$build/corpus}
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DACHSPROBE_FUZZ=ON -DACHSPROBE_TESTS=OFF -DACHSPROBE_BENCH=OFF >/dev/null
  cmake --build "$build" -j2 --target fuzz
  for seeds in "$root"/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    found=$corpora/$target   # what the runs found; the seeds stay as committed
    mkdir -p "$found"
    echo "Fuzzing $target for ${seconds} s, from $(find "$found" -type f | wc -l) inputs found before" >&2
    if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/$target-" "$found" "$seeds" >"$build/$target.log" 2>&1; then
      tail -n 40 "$build/$target.log" >&2
      echo "Fuzz target $target failed; its log is $build/$target.log" >&2
      return 1
    fi
  done
}

# Builds the program and the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs every test there; a
# report of either fails the test that made it.
achsprobe_sanitized_tests() {
  local root build
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=$root/build-asan
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DACHSPROBE_SANITIZE=ON \
    -DACHSPROBE_BENCH=OFF >/dev/null
  cmake --build "$build" -j2
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$build" -j2 --output-on-failure
}

# Makes the Debian package from build-run/ (no tests, no benchmarks) and
# sets ACHSPROBE_DEB to its path.
achsprobe_deb() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  ACHSPROBE_BUILD_DIR=${ACHSPROBE_BUILD_DIR:-$root/build-run}
  achsprobe_configure=(-DACHSPROBE_TESTS=OFF -DACHSPROBE_BENCH=OFF)
  achsprobe_build
  (cd "$ACHSPROBE_BUILT_IN" && cpack -G DEB >/dev/null)
  ACHSPROBE_DEB=$(ls "$ACHSPROBE_BUILT_IN"/achsprobe_*.deb)
}

# Configures a Windows build folder $1 with the toolchain file $2 and builds
# the targets that follow (all when none).
achsprobe_windows_build() {
  local root build=$1 toolchain=$2
  shift 2
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$build" -j2 "${targets[@]}"
}

# The release zip of a built Windows folder $1, checked: exactly the stripped
# program of the folder's width, the licences and the two texts, and no
# library. Sets ACHSPROBE_ZIP to its path and prints its listing.
achsprobe_windows_zip() {
  local build=$1 triplet format listing name expected
  (cd "$build" && rm -f Achsprobe-*.zip && cpack -G ZIP >/dev/null)
  ACHSPROBE_ZIP=$(ls "$build"/Achsprobe-*.zip)
  name=$(basename "$ACHSPROBE_ZIP" .zip)
  unzip -l "$ACHSPROBE_ZIP" >&2
  listing=$(unzip -Z1 "$ACHSPROBE_ZIP" | grep -v '/$' | sort)
  expected=$(printf "$name/%s\n" Achsprobe.exe LICENSE-mingw-w64.txt LICENSE.txt LIESMICH.txt README.txt | sort)
  if [ "$listing" != "$expected" ]; then
    echo "$ACHSPROBE_ZIP holds:" $listing "; expected:" $expected >&2
    return 1
  fi
  case $name in
    *-win32) triplet=i686-w64-mingw32 format=pei-i386 ;;
    *) triplet=x86_64-w64-mingw32 format=pei-x86-64 ;;
  esac
  local unpacked
  unpacked=$(mktemp -d)
  unzip -q "$ACHSPROBE_ZIP" -d "$unpacked"
  local exe=$unpacked/$name/Achsprobe.exe
  if ! "$triplet-objdump" -f "$exe" | grep -q "file format $format"; then
    echo "$exe is not $format" >&2
    rm -rf "$unpacked"
    return 1
  fi
  if "$triplet-objdump" -h "$exe" | grep -q '\.debug_'; then
    echo "$exe is not stripped" >&2
    rm -rf "$unpacked"
    return 1
  fi
  grep -q 'GNU GENERAL PUBLIC LICENSE' "$unpacked/$name/LICENSE.txt" || { echo "LICENSE.txt is not the GPL" >&2; return 1; }
  # Every text as Notepad wants it: each line ends in CRLF.
  local text
  for text in "$unpacked/$name"/*.txt; do
    if grep -q $'[^\r]$\|^$' "$text"; then
      echo "$(basename "$text") has lines without CRLF" >&2
      rm -rf "$unpacked"
      return 1
    fi
  done
  rm -rf "$unpacked"
  echo "$ACHSPROBE_ZIP: as expected, Achsprobe.exe stripped ($format)" >&2
}

# Debian's i386 packages (wine32) become installable.
achsprobe_add_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" dpkg --add-architecture i386
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# Cross-builds the Windows build with mingw-w64 into build-win32/ and runs its
# tests under Wine. Wine runs 32-bit programs only where the kernel runs
# 32-bit Linux programs; where it does not (ia32_emulation off), the tests
# run from a 64-bit build in build-win64/ under wine64 instead. Either way
# the release zip is made from the 32-bit build and checked, and the zip of
# the build that ran the tests is unpacked and its program driven under Wine.
achsprobe_windows_tests() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  achsprobe_add_i386
  # The end-to-end test drives the real program on a virtual display.
  achsprobe_install_missing g++-mingw-w64-i686-posix wine wine32:i386 xvfb openbox xdotool unzip
  local build=$root/build-win32 runs32=1 wine=wine
  /usr/lib/wine/wine --version >/dev/null 2>&1 || runs32=0
  # ACHSPROBE_WINDOWS_64=1: the path of such a kernel, on one that has them.
  [ "${ACHSPROBE_WINDOWS_64:-}" = 1 ] && runs32=0
  # CI builds of the 32-bit build what the zip needs; elsewhere all of it.
  if [ "$runs32" = 1 ] || [ "${CI:-}" != true ]; then
    achsprobe_windows_build "$root/build-win32" mingw-i686.cmake
  else
    achsprobe_windows_build "$root/build-win32" mingw-i686.cmake achsprobe
  fi
  achsprobe_windows_zip "$root/build-win32"
  if [ "$runs32" = 0 ]; then
    echo "This kernel runs no 32-bit programs, nor Wine's 32-bit loader: the Windows tests run 64-bit." >&2
    achsprobe_install_missing g++-mingw-w64-x86-64-posix wine64
    build=$root/build-win64 wine=/usr/lib/wine/wine64
    achsprobe_windows_build "$build" mingw-x86_64.cmake
  fi
  ctest --test-dir "$build" -j2 --output-on-failure
  achsprobe_windows_zip "$build"
  local unpacked status=0
  unpacked=$(mktemp -d)
  unzip -q "$ACHSPROBE_ZIP" -d "$unpacked"
  echo "The zip's program under Wine:" >&2
  WINEPREFIX=$build/wineprefix bash "$root/tools/wine-e2e.sh" "$unpacked"/*/Achsprobe.exe "$wine" || status=$?
  rm -rf "$unpacked"
  return $status
}

# The programs in an emulated PC (tools/pc-tests.sh): the Linux program
# against the kernel's own parport_pc and ppdev, the 32-bit Windows program
# under wine32. QEMU without KVM: about 10 minutes on a fresh clone.
achsprobe_pc_tests() {
  ACHSPROBE_BUILD_DIR=${ACHSPROBE_BUILT_IN:-${ACHSPROBE_BUILD_DIR:-}} \
    bash "$(dirname "${BASH_SOURCE[0]}")/pc-tests.sh"
}
