#!/usr/bin/env bash
# tools/free-display passes over a display whose lock file or socket exists, so
# that the scripts that start an Xvfb never take over another one's display.
set -euo pipefail
source_dir=$1
free=$("$source_dir/tools/free-display" 300)
lock=/tmp/.X$free-lock
next=$((free + 1))
mkdir -p /tmp/.X11-unix
[[ -e /tmp/.X11-unix/X$next ]] && { echo "display $next in use already: cannot test here"; exit 0; }
trap 'rm -f "$lock" /tmp/.X11-unix/X$next' EXIT
touch "$lock" /tmp/.X11-unix/X$next
got=$("$source_dir/tools/free-display" "$free")
(( got != free && got != next )) || { echo "free-display gave $got, which is in use" >&2; exit 1; }
echo "display $free and $next in use: free-display gives $got"
