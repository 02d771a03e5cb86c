# SPDX-License-Identifier: GPL-3.0-or-later
"""Textbook delay estimators in numpy over the blocks the batch uses.

Each pass is a block of N/2 samples minus its mean, zero-padded to N points,
as the batch prepares it; the cross spectrum and both power spectra are
summed over the passes, the bins at or below 5 Hz and outside the batch's
band are cleared, and the weighted cross spectrum is transformed back. The
lag window divides each lag by the pairs that overlap at it, and the top is
refined by a parabola through the three highest samples.

  cc    plain cross-correlation
  scot  smoothed coherence transform: divided by sqrt(G11 G22)
  phat  phase transform: divided by |G12|

Each is searched over the whole lag window (+-N/4) and, as `*_in`, only
over the delays the stretch allows.
"""

import numpy as np

ESTIMATORS = ("cc", "scot", "phat")


def accumulate(ch1, ch2, points, passes):
    half = points // 2
    g12 = np.zeros(half + 1, dtype=complex)
    g11 = np.zeros(half + 1)
    g22 = np.zeros(half + 1)
    for p in range(passes):
        b1 = ch1[p * half:(p + 1) * half].astype(float)
        b2 = ch2[p * half:(p + 1) * half].astype(float)
        if b1.size < half:
            break
        x1 = np.fft.rfft(b1 - b1.mean(), points)
        x2 = np.fft.rfft(b2 - b2.mean(), points)
        g12 += x1 * np.conj(x2)
        g11 += np.abs(x1) ** 2
        g22 += np.abs(x2) ** 2
    return g12, g11, g22


def _weighted(name, g12, g11, g22):
    tiny = 1e-30
    if name == "cc":
        return g12
    if name == "scot":
        return g12 / np.maximum(np.sqrt(g11 * g22), tiny)
    if name == "phat":
        return g12 / np.maximum(np.abs(g12), tiny)
    raise ValueError(name)


def _parabola(curve, i):
    if i <= 0 or i >= curve.size - 1:
        return 0.0
    a, b, c = curve[i - 1], curve[i], curve[i + 1]
    if not (np.isfinite(a) and np.isfinite(c)):
        return 0.0
    d = a - 2.0 * b + c
    return 0.0 if d >= 0.0 else float(np.clip(0.5 * (a - c) / d, -0.5, 0.5))


def delays(ch1, ch2, rate, points, passes, band_bins, max_delay_s):
    """Delay (arrival at channel 1 minus channel 2, seconds) of every
    estimator, over the whole window and within +-max_delay_s."""
    g12, g11, g22 = accumulate(ch1, ch2, points, passes)
    keep = np.zeros(g12.size, dtype=bool)
    lo, hi = int(band_bins[0]), int(band_bins[1])
    keep[max(lo, 0):max(min(hi, g12.size), 0)] = True
    keep[np.arange(g12.size) * rate / points <= 5.0] = False
    quarter = points // 4
    lags = np.arange(-quarter, quarter + 1)
    inside = np.abs(lags) <= max_delay_s * rate
    result = {}
    for name in ESTIMATORS:
        spectrum = np.where(keep, _weighted(name, g12, g11, g22), 0.0)
        r = np.fft.irfft(spectrum, points)
        curve = r[lags % points] / (points // 2 - np.abs(lags))
        for suffix, allowed in (("", np.ones_like(inside)), ("_in", inside)):
            masked = np.where(allowed, curve, -np.inf)
            i = int(np.argmax(masked))
            result[name + suffix] = (lags[i] + _parabola(masked, i)) / rate
    return result
