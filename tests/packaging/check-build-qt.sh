#!/usr/bin/env bash
# The Qt build for Windows stops at a step that fails: a Qt Serial Port tarball
# whose checksum is wrong is never unpacked or built. The archive, the cross
# compiler and Qt's configure are stand-ins that record what ran.
#   check-build-qt.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"

cat >"$scratch/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
# qt6-base's source unpacks; qt6-serialport is not in the archive.
[[ $1 == source ]] || exit 1
case "${*: -1}" in
  qt6-base)
    mkdir -p qt6-base-6.4.2
    printf '#!/bin/sh\ntouch "%s/configure-ran"\n' "$SCRATCH" >qt6-base-6.4.2/configure
    chmod +x qt6-base-6.4.2/configure ;;
  *) exit 100 ;;
esac
FAKE
printf '#!/bin/sh\necho "x86_64-w64-mingw32-g++-posix (stand-in) 12"\n' >"$scratch/bin/x86_64-w64-mingw32-g++-posix"
chmod +x "$scratch/bin/"*
echo "not the Qt Serial Port source" | xz >"$scratch/qtserialport.tar.xz"

status=0
PATH=$scratch/bin:$PATH SCRATCH=$scratch KELVARO_CACHE_DIR=$scratch/cache \
  KELVARO_QTSERIALPORT_TARBALL=$scratch/qtserialport.tar.xz \
  "$source_dir/tools/wine/build-qt" >"$scratch/out" 2>"$scratch/err" || status=$?

fail() { echo "FAIL: $*"; echo "--- stderr:"; cat "$scratch/err"; exit 1; }
((status != 0)) || fail "build-qt succeeded with a wrong checksum"
grep -q "The Qt build for Windows failed" "$scratch/err" || fail "no failure message"
grep -q "FAILED" "$scratch"/cache/*.build/build.log || fail "the checksum's failure is not in the log"
[[ ! -e $scratch/configure-ran ]] || fail "Qt's configure ran after the checksum failed"
! ls "$scratch"/cache/*.build/qtserialport-* >/dev/null 2>&1 || fail "the unchecked tarball was unpacked"
! ls "$scratch"/cache/qt-*/.complete >/dev/null 2>&1 || fail "the build was marked complete"
echo "PASS: a wrong checksum stops the Qt build"
