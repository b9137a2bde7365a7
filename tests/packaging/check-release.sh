#!/usr/bin/env bash
# The Debian package as a distribution would take it: built twice from clones
# of the commit at two different paths, byte for byte the same; lintian
# (pedantic, informational tags shown) says no error and no warning; and both
# programs carry every hardening feature.
#   tests/packaging/check-release.sh        (from the source folder, on a commit)
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
debs=()
for where in a/kelvaro elsewhere/a-longer-path/kelvaro; do
  git clone -q "$PWD" "$work/$where"
  # The clone's own Qt build cache, simulator and so on are not needed: the release build only.
  debs+=("$("$work/$where/tools/package" | tail -n 1)")
done
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
  echo "two builds of one commit at two paths differ: ${debs[*]}" >&2
  for deb in "${debs[@]}"; do dpkg-deb --fsys-tarfile "$deb" | tar -t -v --full-time; done | sort | uniq -u >&2
  exit 1
fi
echo "reproducible: $(basename "${debs[0]}") $(sha256sum <"${debs[0]}" | cut -c1-16) from both paths"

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
