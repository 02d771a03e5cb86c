#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Time per pair from Python at N = 8192 against the C++ batch on one
worker, and against numpy's textbook correlator (bench/accuracy/peers.py)
on the same blocks in the same process.

Writes PAIRS two-channel recordings, runs `leakcorr-cli batch --jobs 1` on
them, leakcorr.batch(jobs=1) and leakcorr.evaluate_wav per pair, and
peers.delays with the N and passes the engine chose; prints the best of
--repeat rounds of each.

  PYTHONPATH=build-bench/python bench/python_bench.py --cli build-bench/tools/cli/leakcorr-cli
"""

import argparse
import csv
import pathlib
import platform
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "accuracy"))
import peers  # noqa: E402

import leakcorr  # noqa: E402

RATE = 8000
# 300 m of ductile iron at 1200 m/s: the set-up takes N = 8192 at 8 kHz.
SECTIONS = [(300.0, 1200.0)]
PASSES = 16


def write_pair(path, seed):
    rng = np.random.default_rng(seed)
    n = RATE * 20
    lead = int(rng.integers(-800, 800))
    leak = rng.normal(0.0, 3000.0, n + abs(lead))
    a, b = (leak[lead:lead + n], leak[:n]) if lead >= 0 else (leak[:n], leak[-lead:-lead + n])
    frames = np.empty(2 * n, dtype="<i2")
    frames[0::2] = np.clip(np.round(a + rng.normal(0, 1500, n)), -32768, 32767)
    frames[1::2] = np.clip(np.round(b + rng.normal(0, 1500, n)), -32768, 32767)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())
    return frames[0::2].copy(), frames[1::2].copy()


def best(repeat, run):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def cpu_model():
    for line in subprocess.run(["lscpu"], stdout=subprocess.PIPE, text=True).stdout.splitlines():
        if line.startswith("Model name:"):
            return line.split(":", 1)[1].strip()
    return platform.processor()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--cli", required=True, help="the leakcorr-cli of the same build")
    p.add_argument("--pairs", type=int, default=24)
    p.add_argument("--repeat", type=int, default=3)
    args = p.parse_args()

    with tempfile.TemporaryDirectory(prefix="lc-pybench-") as work:
        work = pathlib.Path(work)
        program = work / "program"
        program.mkdir()
        wavs, arrays = [], []
        for i in range(args.pairs):
            wavs.append(work / ("pair%02d.wav" % i))
            arrays.append(write_pair(wavs[-1], i))
        manifest = work / "manifest.csv"
        with open(manifest, "w", newline="") as f:
            out = csv.writer(f)
            out.writerow(["file", "sections", "passes"])
            for w in wavs:
                out.writerow([w.name, ";".join("%g:%g" % s for s in SECTIONS), PASSES])
        settings = dict(sections=SECTIONS, passes=PASSES, program_dir=str(program))
        first = leakcorr.evaluate_wav(str(wavs[0]), **settings)
        points, band = first["fft_points"], first["band_bins"]

        cli = best(args.repeat, lambda: subprocess.run(
            [args.cli, "batch", str(manifest), "--jobs", "1", "--dir", str(program), "--quiet"],
            stdout=subprocess.DEVNULL, check=True))
        rows = [{"file": str(w)} for w in wavs]
        batch = best(args.repeat, lambda: leakcorr.batch(rows, jobs=1, **settings))
        single = best(args.repeat, lambda: [leakcorr.evaluate_wav(str(w), **settings) for w in wavs])
        in_memory = best(args.repeat, lambda: [leakcorr.evaluate(a, b, RATE, **settings) for a, b in arrays])
        transit = sum(length / velocity for length, velocity in SECTIONS)
        numpy_peer = best(args.repeat, lambda: [peers.delays(a, b, RATE, points, PASSES, band, transit)
                                                for a, b in arrays])

    n = args.pairs
    print("%s, %d pairs of %d passes at N = %d, %d Hz; best of %d" % (cpu_model(), n, PASSES, points, RATE,
                                                                      args.repeat))
    print("| per pair | ms | vs C++ batch |")
    print("|---|---|---|")
    for name, t in (("leakcorr-cli batch --jobs 1", cli), ("leakcorr.batch(jobs=1)", batch),
                    ("leakcorr.evaluate_wav", single), ("leakcorr.evaluate (int16 arrays)", in_memory),
                    ("numpy textbook CC/SCOT/PHAT (peers.py)", numpy_peer)):
        print("| %s | %.2f | %.2f |" % (name, 1000 * t / n, t / cli))
    print("numpy textbook / leakcorr.evaluate: %.1fx" % (numpy_peer / in_memory))


if __name__ == "__main__":
    main()
