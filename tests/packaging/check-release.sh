#!/usr/bin/env bash
# The Debian package as a distribution would take it: built twice, byte for
# byte the same, once from a clone at umask 0002 in Shanghai's time zone and
# once from a tarball without .git (git archive) at another path, at umask
# 022 in UTC; lintian
# (pedantic, informational tags shown) says no error and no warning; and both
# programs carry every hardening feature.
#   tests/packaging/check-release.sh        (from the source folder, on a commit)
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
debs=()
# The clone's own Qt build cache, simulator and so on are not needed: the release build only.
debs+=("$(umask 0002 && git clone -q "$PWD" "$work/a/kelvaro" && TZ=Asia/Shanghai "$work/a/kelvaro/tools/package" | tail -n 1)")
mkdir -p "$work/elsewhere/a-longer-path/kelvaro"
git archive HEAD | (umask 022 && tar -x -C "$work/elsewhere/a-longer-path/kelvaro")
debs+=("$(umask 022 && TZ=UTC "$work/elsewhere/a-longer-path/kelvaro/tools/package" | tail -n 1)")
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "two builds of one commit differ: ${debs[*]}" >&2
  for deb in "${debs[@]}"; do dpkg-deb --fsys-tarfile "$deb" | tar -t -v --full-time; done | sort | uniq -u >&2
  exit 1
fi
echo "reproducible: $(basename "${debs[0]}") $(sha256sum <"${debs[0]}" | cut -c1-16) from both builds"

said=$(lintian -I -E --pedantic --tag-display-limit 0 "${debs[0]}" 2>&1 || true)
[[ -z $said ]] || echo "$said"
if grep -qE '^[EW]: ' <<<"$said"; then
  echo "lintian finds errors or warnings in the package" >&2
  exit 1
fi
echo "lintian: no error, no warning"

dpkg-deb -x "${debs[0]}" "$work/root"
# Every feature but control-flow protection, which no program linked on
# Debian 12 has (its C library's start files lack it; tools/package).
for program in Kelvaro kelvaro-sim; do
  hardening-check --nocfprotection "$work/root/usr/bin/$program"
done
