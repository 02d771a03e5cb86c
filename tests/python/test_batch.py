# SPDX-License-Identifier: GPL-3.0-or-later
"""leakcorr.batch: the rows' results in order, each as evaluate gives it;
a row that fails leaves the others."""

import numpy as np

import leakcorr
from conftest import RATE, SECTIONS, leak_pair, write_wav


def test_a_batch_gives_each_rows_result_in_order(tmp_path, program_dir):
    rows, single = [], []
    for lead in (40, 80, 120):
        ch1, ch2 = leak_pair(lead=lead, seed=lead)
        wav = write_wav(tmp_path / ("lead%d.wav" % lead), ch1, ch2)
        rows.append({"file": str(wav)})
        rows.append({"ch1": ch1.astype(np.float32) / 32768, "ch2": ch2.astype(np.float32) / 32768, "rate": RATE,
                     "curve": "top"})
        single.append(leakcorr.evaluate_wav(str(wav), sections=SECTIONS, program_dir=str(program_dir)))
        single.append(leakcorr.evaluate(ch1, ch2, RATE, sections=SECTIONS, curve="top", program_dir=str(program_dir)))
    rows.insert(2, {"file": str(tmp_path / "missing.wav")})
    rows.insert(3, {"ch1": np.zeros(10), "ch2": np.zeros(11), "rate": RATE})

    results = leakcorr.batch(rows, jobs=3, sections=SECTIONS, program_dir=str(program_dir))

    assert len(results) == len(rows)
    missing, mismatched = results.pop(2), results.pop(2)
    assert results == single
    assert missing["error_type"] == "OSError" and missing["exit_code"] == 3 and "missing.wav" in missing["error"]
    assert mismatched["error_type"] == "ValueError" and "differ in length" in mismatched["error"]
    # The longer channel 1 hears the leak first, the nearer channel 1 it lies.
    positions = [r["distance_ch1_fine_m"] for r in results[0::2]]
    assert positions == sorted(positions, reverse=True)
