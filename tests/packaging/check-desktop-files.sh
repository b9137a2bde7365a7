#!/usr/bin/env bash
# The desktop entry and the AppStream metadata (as the build made it) validate,
# offline, and the metadata's release is the project's version.
#   check-desktop-files.sh <source folder> <build folder> <version>
set -euo pipefail
source_dir=$1
metainfo=$2/generated/org.example.Kelvaro.metainfo.xml
version=$3
# Silent, hints included: a hint (two main categories, say) shows the program
# twice in some menus.
said=$(desktop-file-validate "$source_dir/resources/linux/org.example.Kelvaro.desktop" 2>&1)
[[ -z $said ]] || { echo "$said" >&2; exit 1; }
# No error and no warning (a pedantic note on the capital letter of the
# component id stays: the id names every installed file); no placeholder address.
said=$(appstreamcli validate --no-net "$metainfo" 2>&1)
grep -q "Validation was successful" <<<"$said" && ! grep -qE "^[EW]:|(errors|warnings): [0-9]" <<<"$said" \
  || { echo "$said" >&2; exit 1; }
grep -qF "<release version=\"$version\"" "$metainfo" || { echo "the AppStream release is not $version" >&2; exit 1; }
if grep -rq "example\.org" "$metainfo" "$source_dir/resources/linux/"*.desktop; then
  echo "a placeholder address in the desktop files" >&2; exit 1
fi
