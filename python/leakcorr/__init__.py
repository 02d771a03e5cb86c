# SPDX-License-Identifier: GPL-3.0-or-later
"""leakcorr: leak positions on buried water and gas mains from the
cross-correlation of two acoustic sensors' signals.

    import numpy as np, leakcorr
    r = leakcorr.evaluate(ch1, ch2, 8000, sections=[(150, 1260)], passes="all")
    r["distance_ch1_fine_m"], r["distance_uncertainty_m"], r["peak_ambiguous"]

Every result is a dict with the fields of `leakcorr-cli measure --json`.
"""

from ._leakcorr import (SCHEMA_VERSION, __version__, batch, evaluate, evaluate_cor, evaluate_wav,
                        read_cor, velocity)

__all__ = ["SCHEMA_VERSION", "__version__", "batch", "evaluate", "evaluate_cor", "evaluate_wav", "read_cor", "velocity"]
