# SPDX-License-Identifier: GPL-3.0-or-later
"""The module's results are the CLI's JSON; every sample type and layout
gives the same result; bad input raises with the CLI's words."""

import math
import threading
import sys

import numpy as np
import pytest

import leakcorr
from conftest import RATE, SECTIONS, leak_pair, write_wav


def test_results_equal_the_cli_json(cli, recording, program_dir, tmp_path):
    path, ch1, ch2 = recording
    want = cli("measure", "--source", "wav:%s" % path, "--sections", "150:1260", "--passes", "all", "--dir", program_dir)
    assert leakcorr.evaluate_wav(str(path), sections=SECTIONS, passes="all", program_dir=str(program_dir)) == want
    assert leakcorr.evaluate(ch1, ch2, RATE, sections=SECTIONS, passes="all", program_dir=str(program_dir)) == want
    assert want["schema_version"] == leakcorr.SCHEMA_VERSION

    # A stored measurement recomputed with another pipe and band.
    cor = tmp_path / "site.cor"
    leakcorr.evaluate_wav(str(path), sections=SECTIONS, passes=40, out=str(cor), program_dir=str(program_dir))
    want = cli("evaluate", cor, "--sections", "200:1000", "--band", "200-1500")
    assert leakcorr.evaluate_cor(str(cor), sections=[(200, 1000)], band=(200, 1500)) == want


def test_every_sample_type_and_layout_gives_the_same_result(recording, program_dir):
    _, ch1, ch2 = recording
    stereo = np.stack([ch1, ch2], axis=1)  # interleaved: each channel a strided view
    cases = {
        "int16": (ch1, ch2),
        "int16 strided": (stereo[:, 0], stereo[:, 1]),
        "int32": (ch1.astype(np.int32) << 16, ch2.astype(np.int32) << 16),
        "float32": (ch1.astype(np.float32) / 32768, ch2.astype(np.float32) / 32768),
        "float64": (ch1.astype(np.float64) / 32768, ch2.astype(np.float64) / 32768),
    }
    results = {name: leakcorr.evaluate(a, b, RATE, sections=SECTIONS, program_dir=str(program_dir))
               for name, (a, b) in cases.items()}
    for name, r in results.items():
        assert r == results["int16"], name
    r = results["int16"]
    assert r["passes"] == 16 and r["sampling_hz"] == RATE
    # 80 samples at 8 kHz: 10 ms of the 119 ms the stretch takes.
    assert math.isclose(r["distance_ch1_fine_m"], (150 / 1260 - 0.010) / 2 * 1260, abs_tol=0.05)


GOOD = np.zeros(40000, dtype=np.float32) + 0.01


@pytest.mark.parametrize("args, kwargs, error, words", [
    ((np.zeros((2, 40000), np.float32), GOOD, RATE), {}, ValueError, "one-dimensional"),
    ((GOOD, GOOD[:-1], RATE), {}, ValueError, "differ in length"),
    ((GOOD, GOOD, 0), {}, ValueError, "sample rate of 0 Hz"),
    ((GOOD, np.where(np.arange(40000) == 7, np.nan, GOOD).astype(np.float32), RATE), {}, ValueError,
     "channel 2 holds a sample that is not a finite number (sample 7)"),
    ((GOOD.astype(np.uint8), GOOD.astype(np.uint8), RATE), {}, ValueError, "int16, int32, float32 or float64"),
    ((GOOD, GOOD, RATE), {"sections": [(5000, 1260)]}, ValueError, "a length must lie between 1 and 3000 m"),
    ((GOOD, GOOD, RATE), {"band": (100, 9000)}, ValueError, "lies outside 0 - 4000 Hz"),
    ((GOOD, GOOD, RATE), {"curve": "sideways"}, ValueError, "curve: expected corr|top"),
    ((GOOD, GOOD, RATE), {"band": "coherent", "auto_filter": True}, ValueError, "each choose the band"),
    ((GOOD, GOOD, RATE), {"colour": "red"}, TypeError, "colour"),
])
def test_bad_input_raises_with_its_reason(args, kwargs, error, words, program_dir):
    with pytest.raises(error) as raised:
        leakcorr.evaluate(*args, sections=kwargs.pop("sections", SECTIONS), program_dir=str(program_dir), **kwargs)
    assert words in str(raised.value)


def test_files_that_cannot_be_read_raise_oserror(tmp_path, program_dir):
    (tmp_path / "not.cor").write_bytes(b"no measurement")
    with pytest.raises(OSError, match="missing.wav"):
        leakcorr.evaluate_wav(str(tmp_path / "missing.wav"), sections=SECTIONS, program_dir=str(program_dir))
    with pytest.raises(OSError, match="not.cor"):
        leakcorr.read_cor(str(tmp_path / "not.cor"))


def test_the_engine_runs_without_the_gil(recording, program_dir):
    # With a switch interval far longer than the call, another thread runs
    # during it only when the call lets go of the GIL.
    _, ch1, ch2 = recording
    counter, stop = [0], threading.Event()

    def count():
        while not stop.is_set():
            counter[0] += 1

    old = sys.getswitchinterval()
    sys.setswitchinterval(5.0)
    t = threading.Thread(target=count)
    try:
        t.start()
        before = counter[0]
        leakcorr.evaluate(ch1, ch2, RATE, sections=SECTIONS, passes="all", program_dir=str(program_dir))
        during = counter[0] - before
    finally:
        stop.set()
        sys.setswitchinterval(old)
        t.join()
    assert during > 0


def test_read_cor_gives_the_spectra_curves_and_settings(cli, recording, program_dir, tmp_path):
    path, _, _ = recording
    cor = tmp_path / "site.cor"
    leakcorr.evaluate_wav(str(path), sections=SECTIONS, out=str(cor), program_dir=str(program_dir))
    stored = leakcorr.read_cor(str(cor))
    info = cli("info", cor)
    settings = stored["settings"]
    for key in ("passes", "fft_points", "sampling_hz", "sections", "band_bins", "peak_index", "delay_s"):
        assert settings[key] == info[key], key
    bins = settings["fft_points"] // 2 + 1
    for key in ("frequency_hz", "spectrum1", "spectrum2", "cross_real", "cross_imag", "coherence", "lag_s",
                "correlation", "top"):
        assert stored[key].shape == (bins,) and stored[key].dtype == np.float32, key
    # The stored correlation peaks where the stored result says, at its delay.
    peak = settings["peak_index"]
    assert int(np.argmax(stored["correlation"][:bins - 1])) == peak
    assert math.isclose(stored["lag_s"][peak], settings["delay_s"], rel_tol=1e-5)
    assert math.isclose(stored["frequency_hz"][-1], settings["sampling_hz"] / 2)
