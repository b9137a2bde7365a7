#!/usr/bin/env bash
# The desktop entry and the AppStream metadata validate, offline.
set -euo pipefail
source_dir=$1
# Silent, hints included: a hint (two main categories, say) shows the program
# twice in some menus.
said=$(desktop-file-validate "$source_dir/resources/linux/org.example.Kelvaro.desktop" 2>&1)
[[ -z $said ]] || { echo "$said" >&2; exit 1; }
# No error and no warning (a pedantic note on the capital letter of the
# component id stays: the id names every installed file); no placeholder address.
said=$(appstreamcli validate --no-net "$source_dir/resources/linux/org.example.Kelvaro.metainfo.xml" 2>&1)
grep -q "Validation was successful" <<<"$said" && ! grep -qE "^[EW]:|(errors|warnings): [0-9]" <<<"$said" \
  || { echo "$said" >&2; exit 1; }
if grep -rq "example\.org" "$source_dir/resources/linux/"*.xml "$source_dir/resources/linux/"*.desktop; then
  echo "a placeholder address in the desktop files" >&2; exit 1
fi
