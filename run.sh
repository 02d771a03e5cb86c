#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what running needs, builds leakcorr and starts the correlator; it
# works in the per-user data folder. Without a display it runs a simulated
# measurement headless and prints the located leak.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEAKCORR_BUILD_TESTS=OFF > build.configure.log \
  || { cat build.configure.log; exit 1; }
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/app/leakcorr ]; then
  exec build/app/leakcorr "$@"
fi
exec build/tools/cli/leakcorr-cli measure "$@"
