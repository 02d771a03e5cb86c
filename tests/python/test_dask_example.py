# SPDX-License-Identifier: GPL-3.0-or-later
"""examples/dask_batch.py on a LocalCluster of two workers: one table row
per recording, as evaluate_wav gives it."""

import csv
import os
import pathlib
import subprocess
import sys

import pytest

import leakcorr
from conftest import SECTIONS, leak_pair, write_wav

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "dask_batch.py"


def test_the_dask_example_writes_one_row_per_recording(tmp_path, program_dir):
    pytest.importorskip("dask.distributed")
    folder = tmp_path / "night"
    (folder / "street").mkdir(parents=True)
    wavs = [write_wav(folder / "a.wav", *leak_pair(lead=40, seed=1)),
            write_wav(folder / "street" / "b.wav", *leak_pair(lead=100, seed=2))]
    (folder / "broken.wav").write_bytes(b"RIFF not really")
    out = tmp_path / "table.csv"
    done = subprocess.run([sys.executable, str(EXAMPLE), str(folder), "--sections", "150:1260", "--out", str(out),
                           "--workers", "2", "--program-dir", str(program_dir)],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    # The broken recording fails its row only.
    assert done.returncode == 1 and "3 recordings, 1 failed" in done.stderr, done.stderr
    rows = {r["file"]: r for r in csv.DictReader(open(out))}
    assert len(rows) == 3
    assert "broken.wav" in rows[str(folder / "broken.wav")]["error"]
    for wav in wavs:
        want = leakcorr.evaluate_wav(str(wav), sections=SECTIONS, passes="all", program_dir=str(program_dir))
        row = rows[str(wav)]
        assert row["error"] == ""
        assert float(row["distance_ch1_fine_m"]) == pytest.approx(want["distance_ch1_fine_m"], abs=1e-6)
        assert row["peak_ambiguous"] == str(want["peak_ambiguous"])
