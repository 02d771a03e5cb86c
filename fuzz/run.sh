#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz) and runs every harness for SECONDS
# (default 60), as many at a time as there are cores. Each harness keeps its
# corpus in build-fuzz/corpus/<harness>, seeded from files the program writes;
# crashes land in build-fuzz/crashes/<harness>. Prints the executions of each
# harness and exits non-zero when one of them found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds=${1:-60}
build=${LEAKCORR_FUZZ_BUILD:-build-fuzz}
jobs=${LEAKCORR_FUZZ_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEAKCORR_BUILD_FUZZ=ON -DLEAKCORR_SANITIZE=ON -DLEAKCORR_BUILD_GUI=OFF -DLEAKCORR_BUILD_TESTS=OFF \
  > "$build.configure.log" || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "${LEAKCORR_BUILD_JOBS:-6}" > "$build.build.log" || { tail -40 "$build.build.log"; exit 1; }

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The harnesses that read through a path keep their scratch files in a file
# system in memory, where the flush of a save costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/leakcorr-fuzz-XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
harnesses=$(cd "$build/fuzz" && ls ./*_fuzzer | sed 's#./##; s#_fuzzer$##')
mkdir -p "$build/logs"
run_one() {
  local h=$1 corpus="$build/corpus/$1" crashes="$build/crashes/$1/" max_len=300000
  # Measurements of the shortest transform (256 points) fit in 10 kB; their
  # paths are those of longer ones, and short inputs make more of them.
  case $h in measurement_file|frequency_analysis) max_len=10000 ;; esac
  mkdir -p "$corpus" "$crashes"
  "$build/fuzz/${h}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$crashes" "$corpus" "$build/fuzz/seeds/$h" \
    > "$build/logs/$h.log" 2>&1
}
export -f run_one
export build seconds
status=0
printf '%s\n' $harnesses | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1

printf '%-20s %14s %10s  %s\n' harness executions exec/s result
for h in $harnesses; do
  log="$build/logs/$h.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if grep -qE 'ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: ' "$log"; then
    result="FAULT (see $log and $build/crashes/$h)"
    status=1
  else
    result=clean
  fi
  printf '%-20s %14s %10s  %s\n' "$h" "${runs:-?}" "${speed:-?}" "$result"
done
exit $status
