#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Instructions per pair of leakcorr-cli batch, counted by callgrind.

  bench/instructions_per_pair.py --build build-bench

For each case (N = 8192 at 8 kHz, 16384 at 8 kHz, 16384 at 16 kHz) the batch
runs on one worker over 10 rows and over 50 rows of lc_batch_bench's pairs;
the difference divided by 40 is the cost of one pair without the start-up.
Beside it stands the floor, the work no evidence can avoid: the transforms,
reading the blocks (with the halving of a 16 kHz file and the conversion to
floats) and accumulating the spectra, taken from the same runs. Instruction
counts do not depend on the load of the machine. Valgrind does not run
AVX-512, so they are those of the AVX2 path.
"""

import argparse
import concurrent.futures
import pathlib
import re
import subprocess
import sys
import tempfile

CASES = [(8192, 8000, 6.5), (16384, 8000, None), (16384, 16000, 14.0)]  # points, file rate, goal in M
SHORT, LONG = 10, 50

# The floor's parts: functions whose inclusive counts do not contain each
# other (a half-length inverse runs through FftPlan::transform, the
# passes' transforms through forwardUpperHalfZero).
FLOOR = {
    "transforms": [r"lc::FftPlan::transform\(bool", r"lc::FftPlan::forwardUpperHalfZero\("],
    "reading": [r"lc::WavSource::nextBlock\(", r"lc::datinreal\(", r"lc::samplesToFloatAvx512\("],
    "accumulation": [r"lc::accumulateBinsAvx2\(", r"lc::accumulateBinsAvx512\(", r"lc::accumulateBins\("],
}


def counts(out_file):
    """Program total and the inclusive count of every function."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", str(out_file)],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    total = 0
    functions = []
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) \([\s\d.]+%\)\s+(.*)$", line)
        if not m:
            continue
        value = int(m.group(1).replace(",", ""))
        if m.group(2).startswith("PROGRAM TOTALS"):
            total = value
        else:
            functions.append((m.group(2), value))
    parts = {}
    for part, patterns in FLOOR.items():
        parts[part] = sum(v for name, v in functions if any(re.search(":" + p, name) for p in patterns))
    return total, parts


def run(cli, folder, rows):
    manifest = folder / ("manifest_%d.csv" % rows)
    out = folder / ("callgrind_%d.out" % rows)
    program = folder / "program"
    program.mkdir(exist_ok=True)
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + str(out), str(cli), "batch",
                    str(manifest), "--jobs", "1", "--dir", str(program)],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return counts(out)


def measure(build, work, points, rate):
    folder = work / ("%d_%d" % (points, rate))
    for rows in (SHORT, LONG):
        subprocess.run([str(build / "bench" / "lc_batch_bench"), "--write", str(points), str(rate), str(rows),
                        str(folder)], check=True)
        (folder / "manifest.csv").rename(folder / ("manifest_%d.csv" % rows))
    cli = build / "tools" / "cli" / "leakcorr-cli"
    (short_total, short_parts), (long_total, long_parts) = run(cli, folder, SHORT), run(cli, folder, LONG)
    per_pair = (long_total - short_total) / (LONG - SHORT)
    parts = {p: (long_parts[p] - short_parts[p]) / (LONG - SHORT) for p in FLOOR}
    return per_pair, parts


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default="build-bench", help="the Release build with lc_batch_bench")
    args = p.parse_args()
    build = pathlib.Path(args.build).resolve()
    with tempfile.TemporaryDirectory(prefix="leakcorr-instructions-") as work:
        with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
            futures = [pool.submit(measure, build, pathlib.Path(work), n, r) for n, r, _ in CASES]
            results = [f.result() for f in futures]
    print("instructions per pair (callgrind, AVX2 path, (%d rows - %d rows) / %d; M = million):"
          % (LONG, SHORT, LONG - SHORT))
    for (points, rate, goal), (per_pair, parts) in zip(CASES, results):
        floor = sum(parts.values())
        detail = ", ".join("%s %.2f" % (p, v / 1e6) for p, v in parts.items())
        goal_text = "goal <= %.1f M" % goal if goal else "goal <= 2 x floor"
        print("N = %5d, files at %5d Hz: %5.2f M per pair, floor %.2f M (%s), %.2f x the floor (%s)"
              % (points, rate, per_pair / 1e6, floor / 1e6, detail, per_pair / floor, goal_text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
