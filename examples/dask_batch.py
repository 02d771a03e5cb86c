#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Evaluates every recording of a folder on a Dask cluster and writes one
table: a row per recording with its leak position, its +- and its flags.

  examples/dask_batch.py RECORDINGS --sections 150:1260 --out results.csv
  examples/dask_batch.py RECORDINGS --sections 150:1260 --scheduler tcp://HOST:8786

Without --scheduler it starts a LocalCluster on this computer (--workers
processes); with it, the workers of that cluster run the evaluations (each
worker needs leakcorr importable). The table is Parquet when --out ends in
.parquet and pyarrow is installed, else CSV.
"""

import argparse
import csv
import pathlib
import sys

import leakcorr
from dask.distributed import Client, LocalCluster

COLUMNS = ["file", "error", "passes", "sampling_hz", "distance_ch1_m", "distance_ch1_fine_m",
           "distance_ch2_fine_m", "distance_uncertainty_m", "peak_ambiguous", "outside_stretch",
           "no_coherent_signal", "curves_disagree"]
SUFFIXES = (".wav", ".flac", ".ogg", ".aiff", ".au")


def parse_sections(text):
    return [tuple(float(v) for v in part.split(":")) for part in text.split(";")]


def evaluate_one(path, settings):
    """One recording's row; an error is the row's, not the whole table's."""
    try:
        result = leakcorr.evaluate_wav(path, **settings)
    except (OSError, ValueError) as e:
        return {"file": path, "error": str(e)}
    row = {key: result.get(key) for key in COLUMNS}
    row["file"], row["error"] = path, ""
    return row


def write_table(rows, out):
    if out.suffix == ".parquet":
        import pandas
        pandas.DataFrame(rows, columns=COLUMNS).to_parquet(out)
        return
    with open(out, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS)
        w.writeheader()
        w.writerows(rows)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("folder", type=pathlib.Path, help="the folder of two-channel recordings")
    p.add_argument("--sections", required=True, help="L1:V1[;L2:V2[;L3:V3]] in m and m/s")
    p.add_argument("--passes", default="all", help="passes per recording (default all)")
    p.add_argument("--out", type=pathlib.Path, default=pathlib.Path("results.csv"), help="the table to write")
    p.add_argument("--scheduler", help="the address of a running Dask scheduler")
    p.add_argument("--workers", type=int, default=2, help="LocalCluster workers (default 2)")
    p.add_argument("--program-dir", help="leakcorr's program folder on the workers")
    args = p.parse_args()

    files = sorted(str(f) for f in args.folder.rglob("*") if f.suffix.lower() in SUFFIXES)
    settings = {"sections": parse_sections(args.sections),
                "passes": args.passes if args.passes == "all" else int(args.passes),
                "program_dir": args.program_dir}
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        # One thread per worker process: the engine runs without the GIL,
        # but processes keep the workers apart as on a real cluster.
        client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                                     dashboard_address=None))
    with client:
        rows = client.gather(client.map(evaluate_one, files, settings=settings))
    write_table(rows, args.out)
    failed = sum(1 for r in rows if r["error"])
    print("%d recordings, %d failed: %s" % (len(rows), failed, args.out), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
