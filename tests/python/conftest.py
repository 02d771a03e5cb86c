# SPDX-License-Identifier: GPL-3.0-or-later
"""Fixtures of the module's tests: recordings of a leak made here, and the
built leakcorr-cli to compare with (ctest sets LEAKCORR_CLI)."""

import json
import os
import pathlib
import subprocess
import wave

import numpy as np
import pytest

RATE = 8000
SECTIONS = [(150.0, 1260.0)]


def leak_pair(seconds=6.0, lead=80, rate=RATE, seed=3):
    """16-bit channels of leak noise that reaches channel 1 `lead` samples first."""
    rng = np.random.default_rng(seed)
    n = int(seconds * rate)
    leak = rng.normal(0.0, 3000.0, n + lead)
    ch1 = leak[lead:] + rng.normal(0.0, 1500.0, n)
    ch2 = leak[:n] + rng.normal(0.0, 1500.0, n)
    return np.round(ch1).astype(np.int16), np.round(ch2).astype(np.int16)


def write_wav(path, ch1, ch2, rate=RATE):
    frames = np.empty(2 * len(ch1), dtype="<i2")
    frames[0::2], frames[1::2] = ch1, ch2
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames.tobytes())
    return path


@pytest.fixture
def program_dir(tmp_path):
    d = tmp_path / "program"
    d.mkdir()
    return d


@pytest.fixture
def recording(tmp_path):
    ch1, ch2 = leak_pair()
    return write_wav(tmp_path / "pair.wav", ch1, ch2), ch1, ch2


@pytest.fixture
def cli():
    path = os.environ.get("LEAKCORR_CLI")
    if not path or not pathlib.Path(path).exists():
        pytest.skip("LEAKCORR_CLI does not name the built leakcorr-cli")

    def run(*args):
        done = subprocess.run([path, *map(str, args), "--json", "--quiet"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, check=True)
        return json.loads(done.stdout)
    return run
