#!/usr/bin/env bash
# The desktop entry and the AppStream metadata validate, offline.
set -euo pipefail
source_dir=$1
desktop-file-validate "$source_dir/resources/linux/org.example.Kelvaro.desktop"
appstreamcli validate --no-net --explain "$source_dir/resources/linux/org.example.Kelvaro.metainfo.xml"
