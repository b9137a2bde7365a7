#!/usr/bin/env bash
# The Debian package builds and holds the program, its icons, desktop entry,
# metadata and udev rule, and depends on the Qt runtime and the CJK font.
#   check-package.sh <build folder> <version>
set -euo pipefail
build_dir=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -B "$out" -G DEB >/dev/null
deb=$(ls "$out"/kelvaro_*.deb)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for expected in ./usr/bin/Kelvaro ./usr/bin/kelvaro ./usr/bin/kelvaro-sim \
                ./usr/share/man/man1/Kelvaro.1.gz ./usr/share/man/man1/kelvaro.1.gz ./usr/share/man/man1/kelvaro-sim.1.gz \
                ./usr/share/doc/kelvaro/copyright ./usr/share/doc/kelvaro/changelog.gz \
                ./usr/share/applications/io.github.kelvaro.console.desktop \
                ./usr/share/metainfo/io.github.kelvaro.console.metainfo.xml \
                ./usr/share/icons/hicolor/16x16/apps/io.github.kelvaro.console.png \
                ./usr/share/icons/hicolor/48x48/apps/io.github.kelvaro.console.png \
                ./usr/share/icons/hicolor/256x256/apps/io.github.kelvaro.console.png \
                ./usr/share/icons/hicolor/scalable/apps/io.github.kelvaro.console.svg \
                ./usr/lib/udev/rules.d/70-kelvaro-modemmanager.rules; do
  grep -qxF "$expected" <<<"$contents" || { echo "missing from the package: $expected" >&2; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for expected in libqt6widgets6 libqt6serialport6 libqt6gui6 fonts-noto-cjk; do
  grep -q "$expected" <<<"$depends" || { echo "the package does not depend on $expected: $depends" >&2; exit 1; }
done
[[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || { echo "the package's version is not $version" >&2; exit 1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/io.github.kelvaro.console.metainfo.xml \
  | grep -qF "<release version=\"$version\"" || { echo "the packaged metadata's release is not $version" >&2; exit 1; }
# The changelog's newest entry is this version.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kelvaro/changelog.gz | gzip -d | head -n 1 \
  | grep -qF "kelvaro ($version) " || { echo "the packaged changelog's newest entry is not $version" >&2; exit 1; }
# Stripped: no debug information in what users install, and no made-up address.
dpkg-deb -x "$deb" "$out/root"
for program in Kelvaro kelvaro-sim; do
  file "$out/root/usr/bin/$program" | grep -q ", stripped" || { echo "the packaged $program is not stripped" >&2; exit 1; }
done
if dpkg-deb --info "$deb" | grep -qE "example\.(org|com)"; then
  echo "the package names a placeholder address" >&2; exit 1
fi
echo "$(basename "$deb"): $(wc -l <<<"$contents") entries; Depends: $depends"
