#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps a speed-up honest: the batch's JSON before and after must be equal.

  bench/same_results.py write --cli build-bench/tools/cli/leakcorr-cli OUT
  bench/same_results.py compare BEFORE AFTER

`write` runs leakcorr-cli batch over the generated scenes of the accuracy
benchmark in each of its configurations, and over a manifest shaped like the
batch tests' (8 and 16 kHz files, two sections, a stored measurement, the
kinds, bands, curves, windows, suppression and the automatic filter), and
keeps every batch's output in OUT. `compare` says whether two such folders are
byte for byte equal; where they are not, it lists the fields that differ and
the largest change of a distance against the row's own uncertainty, so a
faster formula that moves the last digits can be judged.
"""

import argparse
import csv
import json
import pathlib
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "accuracy"))
import run_accuracy  # noqa: E402
import scenes  # noqa: E402

CACHE = pathlib.Path(tempfile.gettempdir()) / "leakcorr-same-results"


def noise_pair(path, rate, frames, lag, seed):
    """Channel 1 hears the noise `lag` samples after channel 2 (before, when negative)."""
    rng = np.random.default_rng(seed)
    source = rng.integers(-8000, 8001, frames + 2 * abs(lag), dtype=np.int16)
    a = source[abs(lag) + lag: abs(lag) + lag + frames]
    b = source[abs(lag): abs(lag) + frames]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.column_stack([a, b]).astype("<i2").tobytes())


VARIETY = """file,sections,kind,band,curve,window,passes,suppression,auto_filter
near1.wav,150:1260,,,,,,,
near2.wav,100:1200;50:1400,,200-3000,top,hanning,all,,
stored.cor,200:1000,,100-2000,,,,,
fast.wav,150:1260,auto2,,,,20,,
near1.wav,150:1260,,,,,,,yes
stored.cor,150:1260,,,,,,,yes
near2.wav,150:1260,,coherent,,,,auto,
long8.wav,300:1260,,,,,,,
long8.wav,300:1260,,coherent,top,,,,
wide8.wav,600:1260,,,,,,,
wide16.wav,600:1260,,,,,,auto,
wide16.wav,600:1260,,,,hanning,,,yes
"""


def write_variety(cli, work):
    block = 2048
    noise_pair(work / "near1.wav", 8000, 16 * block, 120, 5)
    noise_pair(work / "near2.wav", 8000, 20 * block, -250, 6)
    noise_pair(work / "fast.wav", 16000, 2 * 16 * block, 90, 7)
    noise_pair(work / "long8.wav", 8000, 16 * 4096 + 64, 140, 8)
    noise_pair(work / "wide8.wav", 8000, 16 * 8192 + 64, 300, 9)
    noise_pair(work / "wide16.wav", 16000, 2 * 16 * 8192 + 64, 500, 10)
    program = work / "program"
    program.mkdir(exist_ok=True)
    subprocess.run([cli, "measure", "--source", "wav:" + str(work / "near1.wav"), "--sections", "150:1260",
                    "--out", str(work / "stored.cor"), "--dir", str(program)], check=True, stdout=subprocess.DEVNULL)
    (work / "variety.csv").write_text(VARIETY)
    done = subprocess.run([cli, "batch", str(work / "variety.csv"), "--jobs", "4", "--dir", str(program)],
                          stdout=subprocess.PIPE, check=True)
    return done.stdout


def scene_batch(cli, work, table, cells):
    """The batch's output, as it wrote it, over the scenes in one configuration."""
    columns = ["file", "sections", "passes"] + sorted(cells)
    with open(work / "manifest.csv", "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(columns)
        for s in table:
            out.writerow([s.name + ".wav", "%g:%g" % (s.length_m, s.velocity), "all"] + [cells[c] for c in sorted(cells)])
    program = work / "program"
    program.mkdir(exist_ok=True)
    return subprocess.run([cli, "batch", str(work / "manifest.csv"), "--jobs", "4", "--dir", str(program)],
                          stdout=subprocess.PIPE, check=True).stdout


def write(args):
    cli = str(pathlib.Path(args.cli).resolve())
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    table = scenes.scene_table()
    work = CACHE / "scenes"
    work.mkdir(parents=True, exist_ok=True)
    run_accuracy.make_scenes(work, table)
    for name, cells in run_accuracy.CONFIGS:
        (out / (name.replace(" ", "_") + ".jsonl")).write_bytes(scene_batch(cli, work, table, cells))
    variety = CACHE / "variety"
    variety.mkdir(parents=True, exist_ok=True)
    (out / "variety.jsonl").write_bytes(write_variety(cli, variety))
    print("batch outputs in %s" % out)


def differences(a, b, path=""):
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            yield from differences(a.get(k), b.get(k), path + "." + k)
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            yield from differences(x, y, "%s[%d]" % (path, i))
    elif a != b:
        yield path, a, b


def compare(args):
    before, after = pathlib.Path(args.before), pathlib.Path(args.after)
    names = sorted(p.name for p in before.glob("*.jsonl"))
    unequal = 0
    worst = 0.0  # largest change of a distance in units of the row's uncertainty
    for name in names:
        old, new = (before / name).read_bytes(), (after / name).read_bytes()
        if old == new:
            continue
        unequal += 1
        for line, (x, y) in enumerate(zip(old.splitlines(), new.splitlines())):
            if x == y:
                continue
            rx, ry = json.loads(x), json.loads(y)
            for path, a, b in differences(rx, ry):
                print("%s row %d %s: %r -> %r" % (name, line, path, a, b))
                sigma = rx.get("distance_uncertainty_m")
                if "distance" in path and isinstance(a, float) and isinstance(b, float) and sigma:
                    worst = max(worst, abs(a - b) / sigma)
    if unequal:
        print("%d of %d outputs differ; largest change of a distance: %.2g of its +-" % (unequal, len(names), worst))
        return 1
    print("all %d outputs byte for byte equal" % len(names))
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    w = sub.add_parser("write", help="run the batches and keep their outputs in OUT")
    w.add_argument("--cli", default="build-bench/tools/cli/leakcorr-cli")
    w.add_argument("out")
    c = sub.add_parser("compare", help="compare two folders that write made")
    c.add_argument("before")
    c.add_argument("after")
    args = p.parse_args()
    if args.command == "write":
        write(args)
        return 0
    return compare(args)


if __name__ == "__main__":
    sys.exit(main())
