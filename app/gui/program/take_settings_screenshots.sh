#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures the settings dialogs on a virtual X display (Xvfb) into docs/.
#   app/gui/program/take_settings_screenshots.sh [build folder] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs}")
[ -e "$build/app/leakcorr-settings-shots" ] || { echo "missing $build/app/leakcorr-settings-shots: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
LEAKCORR_CONFIG_DIR="$work/config" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/app/leakcorr-settings-shots" "$out"
echo "written: $out/dialog_*.png"
