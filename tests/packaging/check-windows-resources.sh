#!/usr/bin/env bash
# The Windows resource script compiles, and holds the version block (language
# 0804, code page 04B0 = 1200, its Chinese texts intact) and the manifest as
# they must be.
set -euo pipefail
source_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$source_dir/resources/windows"
x86_64-w64-mingw32-windres --preprocessor=cpp -i Kelvaro.rc -o "$out/Kelvaro.res.o"
x86_64-w64-mingw32-windres --preprocessor=cpp -i Kelvaro.rc -O rc -o "$out/Kelvaro.decompiled.rc"
decompiled=$(cat "$out/Kelvaro.decompiled.rc")
for expected in 'FILEVERSION 1, 0, 0, 1' 'PRODUCTVERSION 1, 0, 0, 1' 'BLOCK "080404b0"' \
                'VALUE "Translation", 0x804, 1200' 'VALUE "OriginalFilename", "Kelvaro.EXE"' \
                'VALUE "FileDescription", L"TAMRIVO Microsoft \x57fa\x7840\x7c7b\x5e94\x7528\x7a0b\x5e8f"' \
                'VALUE "ProductName", L"Kelvaro \x5e94\x7528\x7a0b\x5e8f"' \
                'VALUE "InternalName", "Kelvaro"' 'VALUE "FileVersion", "1, 0, 0, 1"'; do
  grep -qF "$expected" <<<"$decompiled" || { echo "missing from the version block: $expected" >&2; exit 1; }
done
manifest=$(cat Kelvaro.exe.manifest)
for expected in 'level="asInvoker"' 'uiAccess="false"' '>true</dpiAware>'; do
  grep -qF "$expected" <<<"$manifest" || { echo "missing from the manifest: $expected" >&2; exit 1; }
done
if grep -qi 'Common-Controls' <<<"$manifest"; then
  echo "the manifest must not ask for the themed common controls" >&2; exit 1
fi
echo "Windows resources compile: $(stat -c %s "$out/Kelvaro.res.o") bytes"
