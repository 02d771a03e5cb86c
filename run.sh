#!/usr/bin/env bash
# Installs what is missing, builds leakcorr and starts the correlator in the
# per-user data folder. Without a display it runs a simulated measurement
# headless and prints the located leak.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEAKCORR_BUILD_TESTS=OFF > build.configure.log \
  || { cat build.configure.log; exit 1; }
cmake --build build -j "$(nproc)"
data=${XDG_DATA_HOME:-$HOME/.local/share}/leakcorr
mkdir -p "$data"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/app/leakcorr ]; then
  cd "$data" && exec "$root/build/app/leakcorr" "$@"
fi
exec "$root/build/tools/cli/leakcorr-cli" measure --dir "$data" "$@"
