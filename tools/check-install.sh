#!/usr/bin/env bash
# Installs a build into a scratch folder, as the Debian package lays it out
# (prefix /usr), and checks that every file is in place and that the
# desktop entry and the AppStream metainfo pass their validators.
# Usage: tools/check-install.sh BUILD_DIR. Exit status 77: a validator is missing.
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
id=de.achsprobe.Achsprobe
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (desktop-file-utils, appstream)" >&2; exit 77; }
done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
expected=(
  bin/Achsprobe
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/Achsprobe.1.gz
  share/man/de/man1/Achsprobe.1.gz
  lib/udev/rules.d/70-achsprobe.rules
  lib/modules-load.d/achsprobe.conf
  share/doc/achsprobe/copyright
  share/doc/achsprobe/changelog.Debian.gz
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
status=0
for file in "${expected[@]}"; do
  [ -s "$usr/$file" ] || { echo "not installed: /usr/$file" >&2; status=1; }
done
# The lower-case command and its man pages: links to the program's own.
for link in bin/achsprobe:Achsprobe share/man/man1/achsprobe.1.gz:Achsprobe.1.gz \
    share/man/de/man1/achsprobe.1.gz:Achsprobe.1.gz; do
  [ "$(readlink "$usr/${link%%:*}" || true)" = "${link#*:}" ] || { echo "/usr/${link%%:*} is no link to ${link#*:}" >&2; status=1; }
done
gzip -dc "$usr/share/doc/achsprobe/changelog.Debian.gz" | head -n1 | grep -q '^achsprobe (' \
  || { echo "changelog.Debian.gz does not start with the package's entry" >&2; status=1; }
grep -q '^License: GPL-3.0-or-later$' "$usr/share/doc/achsprobe/copyright" || { echo "copyright names no licence" >&2; status=1; }
for size in 16 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width x $height" = "$size x $size" ] || { echo "$png is $width x $height" >&2; status=1; }
done
grep -qx 'SUBSYSTEM=="ppdev", TAG+="uaccess"' "$usr/lib/udev/rules.d/70-achsprobe.rules" || { echo "udev rule without uaccess" >&2; status=1; }
[ "$(grep -v '^#' "$usr/lib/modules-load.d/achsprobe.conf")" = $'parport_pc\nppdev' ] || { echo "modules-load file" >&2; status=1; }
desktop-file-validate "$usr/share/applications/$id.desktop" || status=1
# AppStream 1.0 warns that no homepage is linked: the project has none to
# name, so that is told as a note (older versions know no such tag). Its
# pedantic hint on the capital letter in the id stays a hint: the id is the
# desktop entry's name and the window's app id, which installed systems and
# desktops already know the program by.
metainfo=$usr/share/metainfo/$id.metainfo.xml
no_homepage=(--override=url-homepage-missing=info)
case $(appstreamcli validate --no-net "${no_homepage[@]}" "$metainfo" 2>&1 || true) in
  *'is not recognized'*) no_homepage=() ;;
esac
appstreamcli validate --no-net --pedantic "${no_homepage[@]}" "$metainfo" || status=1
grep -q "^Icon=$id\$" "$usr/share/applications/$id.desktop" || { echo "desktop entry names another icon" >&2; status=1; }
grep -q "^StartupWMClass=$id\$" "$usr/share/applications/$id.desktop" || { echo "desktop entry names another window class" >&2; status=1; }
exit $status
