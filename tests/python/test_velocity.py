# SPDX-License-Identifier: GPL-3.0-or-later
"""leakcorr.velocity gives what `leakcorr-cli velocity --json` gives and
refuses what it refuses, with its words."""

import pytest

import leakcorr


@pytest.mark.parametrize("args, kwargs, cli_args", [
    (("pe100", 110, 10), {}, ["--material", "pe100", "--od", "110", "--wall", "10"]),
    (("steel", 114.3, 3.6), {"temperature": 20, "restraint": "joints"},
     ["--material", "steel", "--od", "114.3", "--wall", "3.6", "--temperature", "20", "--restraint", "joints"]),
])
def test_equals_the_cli(cli, args, kwargs, cli_args):
    assert leakcorr.velocity(*args, **kwargs) == pytest.approx(cli("velocity", *cli_args))


def test_a_pe100_main_by_hand():
    # a = 1447.3 / sqrt(1 + c (K/E) (D/e)) for water at 10 C, PE 100 of 1.1 GPa:
    # about 378 m/s, as the README's worked example states.
    r = leakcorr.velocity("PE 100", 110, 10)
    assert r["velocity_mps"] == pytest.approx(377.95, abs=0.05)
    assert r["velocity_low_mps"] < r["velocity_mps"] < r["velocity_high_mps"]


@pytest.mark.parametrize("args, kwargs, words", [
    (("unobtainium", 110, 10), {}, "unknown material"),
    (("pe100", 110, 55), {}, "leaves no bore"),
    (("pe100", 0, 10), {}, "more than 0 mm"),
    (("pe100", 110, 10), {"temperature": 500}, "temperature"),
    (("pe100", 110, 10), {"restraint": "glued"}, "restraint"),
    (("pe100", 110, 10), {"bulk_modulus_gpa": 2.0}, "together"),
])
def test_refuses_with_the_reason(args, kwargs, words):
    with pytest.raises(ValueError, match=words):
        leakcorr.velocity(*args, **kwargs)
