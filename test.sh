#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds leakcorr with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test. LEAKCORR_WERROR=ON makes
# every warning an error (as CI builds); LEAKCORR_TEST_BUILD names the build
# folder (build-test).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build=${LEAKCORR_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEAKCORR_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS="-O1" -DLEAKCORR_WERROR="${LEAKCORR_WERROR:-OFF}" > "$build.configure.log" || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
results="$PWD/$build/ctest-results.xml"
status=0
rm -f "$results"
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600 \
      --output-junit "$results" "$@" || status=$?
# Why each test that did not run was left out.
[ -f "$results" ] && { python3 scripts/skip_reasons.py "$results" || true; }
exit $status
