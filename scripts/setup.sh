#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that leakcorr needs and that are not yet present.
#   scripts/setup.sh          everything the tests, the package and the fuzzers need
#   scripts/setup.sh --run    only what building and running the programs needs
set -euo pipefail

# Building and running.
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
  libsndfile1-dev libsoxr-dev libasound2-dev nlohmann-json3-dev libcli11-dev
  libgdal-dev libgeographiclib-dev
  pybind11-dev python3-dev python3-numpy
  fonts-liberation qt6-translations-l10n
)
if [ "${1:-}" != --run ]; then
  # Tests, pictures, manual pages, the installed tree and the Debian package, fuzzing.
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev python3-jsonschema
    xvfb xauth poppler-utils
    help2man man-db desktop-file-utils appstream lintian dpkg-dev file
    xdg-utils libfile-mimeinfo-perl shared-mime-info
    clang libclang-rt-dev clang-format
    slurmctld slurmd slurm-client munge parallel
    python3-pytest python3-distributed
  )
fi
[ "${LEAKCORR_SETUP_BENCH:-0}" = 1 ] && packages+=(libfftw3-dev python3-numpy valgrind)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
