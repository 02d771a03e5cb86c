#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine benchmarks in Release and prints the figures: our FFT
# against FFTW, the RMS error at 131072 points, one pass and one evaluation
# against one FFT, the frequency analysis, and the buffer memory; then the
# batch throughput (time per recording on one worker, scaling over all cores);
# then a pair from Python beside the batch (bench/python_bench.py);
# then the instructions per pair that callgrind counts beside the floor
# (bench/instructions_per_pair.py); then the accuracy of the batch on
# generated scenes beside numpy's textbook estimators
# (bench/accuracy/run_accuracy.py).
set -euo pipefail
cd "$(dirname "$0")/.."
LEAKCORR_SETUP_BENCH=1 scripts/setup.sh
# LEAKCORR_BENCH_AVX2_ONLY=1 builds without the AVX-512 paths (in
# build-bench-avx2), to time the AVX2 path on a processor that has AVX-512.
build=build-bench avx2_only=OFF
if [ "${LEAKCORR_BENCH_AVX2_ONLY:-0}" = 1 ]; then build=build-bench-avx2 avx2_only=ON; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEAKCORR_BUILD_BENCH=ON \
  -DLEAKCORR_BUILD_TESTS=OFF -DLEAKCORR_BUILD_GUI=OFF -DLEAKCORR_SANITIZE=OFF \
  -DLEAKCORR_AVX2_ONLY=$avx2_only >/dev/null
ninja -C "$build" ${CMAKE_BUILD_PARALLEL_LEVEL:+-j "$CMAKE_BUILD_PARALLEL_LEVEL"} lc_bench lc_batch_bench leakcorr-cli _leakcorr >/dev/null
# Debian's Python with its numpy, whatever else is first on PATH.
accuracy=(/usr/bin/python3 bench/accuracy/run_accuracy.py --cli "$build/tools/cli/leakcorr-cli")
if [ "${LEAKCORR_BENCH_ACCURACY_ONLY:-0}" = 1 ]; then exec "${accuracy[@]}" "$@"; fi
# Several repetitions by default: the summary takes the best of them, which
# other load on the machine cannot make look better than it is.
[ $# -eq 0 ] && set -- --benchmark_repetitions=5 --benchmark_min_time=0.2
[ "${LEAKCORR_BENCH_BATCH_ONLY:-0}" = 1 ] || "$build/bench/lc_bench" "$@"
"$build/bench/lc_batch_bench"
PYTHONPATH="$build/python" /usr/bin/python3 bench/python_bench.py --cli "$build/tools/cli/leakcorr-cli"
[ "${LEAKCORR_BENCH_BATCH_ONLY:-0}" = 1 ] || /usr/bin/python3 bench/instructions_per_pair.py --build "$build"
[ "${LEAKCORR_BENCH_BATCH_ONLY:-0}" = 1 ] || "${accuracy[@]}"
