#!/usr/bin/env bash
# The desktop entry and the AppStream metadata (as the build made it) validate,
# offline, and the metadata's release is the project's version.
#   check-desktop-files.sh <source folder> <build folder> <version>
set -euo pipefail
source_dir=$1
metainfo=$2/generated/io.github.kelvaro.console.metainfo.xml
version=$3
# Silent, hints included: a hint (two main categories, say) shows the program
# twice in some menus.
said=$(desktop-file-validate "$source_dir/resources/linux/io.github.kelvaro.console.desktop" 2>&1)
[[ -z $said ]] || { echo "$said" >&2; exit 1; }
# Nothing at all, pedantic notes included; no placeholder address.
said=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)
grep -q "Validation was successful" <<<"$said" && ! grep -qE "^[EWIP]:|(errors|warnings|infos|pedantic): [0-9]" <<<"$said" \
  || { echo "$said" >&2; exit 1; }
grep -qF "<release version=\"$version\"" "$metainfo" || { echo "the AppStream release is not $version" >&2; exit 1; }
if grep -rq "example\.org" "$metainfo" "$source_dir/resources/linux/"*.desktop; then
  echo "a placeholder address in the desktop files" >&2; exit 1
fi
