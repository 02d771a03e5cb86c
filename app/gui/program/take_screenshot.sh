#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures the running correlator window on a virtual X display (Xvfb) with
# the simulated A/D board, in a fresh program folder, after a few seconds of
# live display.
#   app/gui/program/take_screenshot.sh [build folder] [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs/screenshot.png}")
for f in app/leakcorr app/leakcorr-screenshot tools/cbsim/libcbsim.so; do
  [ -e "$build/$f" ] || { echo "missing $build/$f: build leakcorr, leakcorr-screenshot and cbsim first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config/mcc" "$(dirname "$out")"
printf '[DAQ]\nLibrary=%s\n' "$build/tools/cbsim/libcbsim.so" > "$work/config/leakcorr.ini"
printf 'Board #0 = PCM-DAS16D/12\n' > "$work/config/mcc/cb.cfg"
# The program folder is the per-user data folder; the pictures show the German window.
XDG_DATA_HOME="$work/data" LANG=de_DE.UTF-8 LEAKCORR_CONFIG_DIR="$work/config" xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$1/app/leakcorr" >/dev/null 2>&1 &
  pid=$!
  sleep 6
  "$1/app/leakcorr-screenshot" "$2"
  kill "$pid"' sh "$build" "$out"
echo "written: $out"
