#!/usr/bin/env bash
# The Windows resource script compiles, and holds the version block (language
# 0804, code page 04B0 = 1200, its Chinese texts intact, the project's version)
# and the manifest as they must be.
#   check-windows-resources.sh <source folder> <build folder> <version>
set -euo pipefail
source_dir=$1
commas=${3//./, }
includes=(-I "$source_dir" -I "$2/generated")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$source_dir/resources/windows"
x86_64-w64-mingw32-windres --preprocessor=cpp "${includes[@]}" -i Kelvaro.rc -o "$out/Kelvaro.res.o"
x86_64-w64-mingw32-windres --preprocessor=cpp "${includes[@]}" -i Kelvaro.rc -O rc -o "$out/Kelvaro.decompiled.rc"
decompiled=$(cat "$out/Kelvaro.decompiled.rc")
for expected in "FILEVERSION $commas" "PRODUCTVERSION $commas" 'BLOCK "080404b0"' \
                'VALUE "Translation", 0x804, 1200' 'VALUE "OriginalFilename", "Kelvaro.EXE"' \
                'VALUE "FileDescription", L"TAMRIVO Microsoft \x57fa\x7840\x7c7b\x5e94\x7528\x7a0b\x5e8f"' \
                'VALUE "ProductName", L"Kelvaro \x5e94\x7528\x7a0b\x5e8f"' \
                'VALUE "InternalName", "Kelvaro"' "VALUE \"FileVersion\", \"$commas\"" \
                "VALUE \"ProductVersion\", \"$commas\"" 'VALUE "LegalCopyright", L"Copyright (C) 2026 Kelvaro \x5f00\x53d1\x7ec4"'; do
  grep -qF "$expected" <<<"$decompiled" || { echo "missing from the version block: $expected" >&2; exit 1; }
done
manifest=$(cat Kelvaro.exe.manifest)
for expected in 'level="asInvoker"' 'uiAccess="false"' '>true</dpiAware>'; do
  grep -qF "$expected" <<<"$manifest" || { echo "missing from the manifest: $expected" >&2; exit 1; }
done
if grep -qi 'Common-Controls' <<<"$manifest"; then
  echo "the manifest must not ask for the themed common controls" >&2; exit 1
fi
# The icon holds the size the window template names, 78 x 78, beside the usual
# ones, each 32-bit with alpha (the ICO directory: width, height, bits per pixel).
python3 - "$source_dir/resources/icons/kelvaro.ico" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
_, kind, count = struct.unpack_from("<HHH", data)
entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(count)]
sizes = {(w or 256, h or 256): bpp for w, h, _, _, _, bpp, _, _ in entries}
if kind != 1 or sizes.get((78, 78)) != 32 or any(bpp != 32 for bpp in sizes.values()) \
        or not {(16, 16), (32, 32), (48, 48), (256, 256)} <= set(sizes):
    sys.exit("the icon's sizes and depths are not as they must be: %s" % sorted(sizes.items()))
PY
echo "Windows resources compile: $(stat -c %s "$out/Kelvaro.res.o") bytes"
