#!/usr/bin/env bash
# Every text of the program has its English translation: lupdate, run over the
# sources into a copy of the .ts file, finds nothing new, changed or gone, and
# no entry is left unfinished.
#   check-translations.sh <source folder> <build folder> <lupdate>
set -euo pipefail
source_dir=$1 build_dir=$2 lupdate=$3
ts=$source_dir/resources/translations/kelvaro_en.ts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/kelvaro_en.ts"
cd "$source_dir"
"$lupdate" -silent -I . -I "$build_dir/generated" -source-language zh_CN -target-language en -locations none \
  base commands serial resources textview console app -ts "$work/kelvaro_en.ts" >/dev/null
if grep -qE 'type="(unfinished|vanished|obsolete)"' "$work/kelvaro_en.ts"; then
  echo "texts without an English translation, or translations of texts that are gone" \
       "(cmake --build $build_dir --target update_translations, then translate them in $ts):" >&2
  grep -B3 -E 'type="(unfinished|vanished|obsolete)"' "$work/kelvaro_en.ts" | grep '<source>' >&2
  exit 1
fi
echo "$(grep -c '<message>' "$ts") texts, each translated"
