#!/usr/bin/env bash
# Every text of the program has its English translation: lupdate, run as the
# build runs it over the sources into a copy of the .ts file, finds nothing
# new, changed or gone, and no entry is left unfinished; and each translation
# keeps its source's placeholders (%1, %n...) and line ends, which a wrong
# guess of a tool ("%1 (%2) {1：%2?}") does not.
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
python3 - "$ts" <<'PYTHON'
import re, sys, xml.etree.ElementTree as tree
faults = []
for message in tree.parse(sys.argv[1]).iter('message'):
    source = message.findtext('source') or ''
    translation = message.find('translation')
    forms = [f.text or '' for f in translation.iter('numerusform')] or [translation.text or '']
    want = sorted(re.findall(r'%(?:\d+|n)', source))
    for form in forms:
        if sorted(re.findall(r'%(?:\d+|n)', form)) != want or form.count('\n') != source.count('\n'):
            faults.append(f'{source!r} -> {form!r}')
if faults:
    print('translations whose placeholders or line ends differ from their source:', *faults, sep='\n  ', file=sys.stderr)
    sys.exit(1)
PYTHON
echo "$(grep -c '<message>' "$ts") texts, each translated"
