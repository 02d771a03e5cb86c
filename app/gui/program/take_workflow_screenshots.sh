#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures the sound-velocity dialog and the assistant dialog on a virtual X
# display (Xvfb).
#   app/gui/program/take_workflow_screenshots.sh [build folder] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs}")
tool="$build/app/leakcorr-workflow-shots"
[ -x "$tool" ] || { echo "missing $tool: build leakcorr-workflow-shots first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$1" 209 "$2/sound_velocity_dialog.png"
  "$1" 200 "$2/assistant_dialog.png"' sh "$tool" "$out"
echo "written: $out/sound_velocity_dialog.png $out/assistant_dialog.png"
