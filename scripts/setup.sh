#!/usr/bin/env bash
# Installs the Debian packages that leakcorr needs and that are not yet present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libsoxr-dev libasound2-dev nlohmann-json3-dev libcli11-dev python3-jsonschema
  fonts-liberation xvfb xauth poppler-utils
  qt6-translations-l10n
  clang libclang-rt-dev
)
[ "${LEAKCORR_SETUP_BENCH:-0}" = 1 ] && packages+=(libfftw3-dev python3-numpy)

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
