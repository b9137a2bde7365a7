#!/usr/bin/env bash
# Every text of the program has its English translation: lupdate, run as the
# build runs it over the sources into a copy of the .ts file, finds nothing
# new, changed or gone, and no entry is left unfinished.
#   check-translations.sh <ts file> <lupdate> <lupdate's options and folders...>
set -euo pipefail
ts=$1 lupdate=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/kelvaro_en.ts"
"$lupdate" -silent "$@" -ts "$work/kelvaro_en.ts" >/dev/null
if grep -qE 'type="(unfinished|vanished|obsolete)"' "$work/kelvaro_en.ts"; then
  echo "texts without an English translation, or translations of texts that are gone" \
       "(build the target update_translations, then translate them in $ts):" >&2
  grep -B3 -E 'type="(unfinished|vanished|obsolete)"' "$work/kelvaro_en.ts" | grep '<source>' >&2
  exit 1
fi
echo "$(grep -c '<message>' "$ts") texts, each translated"
