# SPDX-License-Identifier: GPL-3.0-or-later
"""Scenes with the physics of real pipes that the model of scenes.py leaves
out, written as two-channel WAV files like the others.

  inverted     a wall accelerometer on channel 1 against a hydrophone: its
               response -w^2 turns the sign and tilts the band
  geophone     a geophone (velocity, i w) against a hydrophone: 90 degrees
  resonance    channel 1's sensor mounted with a resonance inside the band
  dispersive   a plastic pipe whose phase velocity changes with frequency
               (the velocity given to the batch is that at the band's centre)
  pump_leak    a pump 5-20 m beyond one sensor, louder than the leak
  pump_only    the pump alone: no leak, the result must be flagged
  low_band     a large plastic main that carries the leak only below 100 Hz,
               evaluated with the default full band
  narrow_band  a leak heard only from 800 to 1100 Hz on steel
  clock_drift  two recorders whose clocks differ by 10-50 ppm
  dropouts     a few stretches of silence on one channel
  rate_44k     recorded at 44.1 kHz: the batch converts to its own rate

Every category has twelve scenes from fixed seeds; the even ones are the
training half, the odd ones the held-out half.
"""

import dataclasses
import math

import numpy as np

import scenes as base

CATEGORIES = ("inverted", "geophone", "resonance", "dispersive", "pump_leak", "pump_only", "low_band",
              "narrow_band", "clock_drift", "dropouts", "rate_44k")
PER_CATEGORY = 12

base.MATERIALS.setdefault("plastic_large", base.Material("plastic_large", 380.0, (12.0, 95.0), 0.15))
NARROW_BAND = (800.0, 1100.0)


@dataclasses.dataclass(frozen=True)
class PhysicsScene:
    name: str
    material: str
    length_m: float
    leak_m: float         # from channel 1; negative: no leak
    snr_db: float
    physics: str
    blocks: int
    seed: int
    record_hz: float = 0.0  # 0: the set-up's rate
    disturbance: str = "physics"

    @property
    def velocity(self):
        return base.MATERIALS[self.material].velocity

    @property
    def transit_s(self):
        return self.length_m / self.velocity

    @property
    def has_leak(self):
        return self.leak_m >= 0.0

    @property
    def held_out(self):
        return self.seed % 2 == 1


def scene_table():
    table = []
    snrs = [10.0, 3.0, -3.0, 6.0, 0.0, -6.0]
    for c, physics in enumerate(CATEGORIES):
        for i in range(PER_CATEGORY):
            seed = 40000 + 100 * c + i
            rng = np.random.default_rng(seed)
            material = ("steel", "iron", "plastic")[i % 3]
            if physics == "dispersive":
                material = "plastic"
            elif physics == "low_band":
                material = "plastic_large"
            elif physics == "narrow_band":
                material = "steel"
            if physics == "low_band":
                length, blocks = float(rng.uniform(40.0, 120.0)), 32
            elif material == "plastic":
                length, blocks = float(rng.uniform(5.0, 60.0)), 32
            else:
                length, blocks = float(rng.uniform(20.0, 300.0)), 32
            leak = float(rng.uniform(0.1, 0.9)) * length
            if physics == "pump_only":
                leak = -1.0
            snr = snrs[(i + c) % len(snrs)]
            if physics in ("low_band", "narrow_band"):
                snr = max(snr, 0.0)
            record = 44100.0 if physics == "rate_44k" else 0.0
            name = "p%03d_%s_%s" % (c * PER_CATEGORY + i, physics, material)
            table.append(PhysicsScene(name, material, round(length, 2), round(leak, 2), snr, physics, blocks, seed,
                                      record))
    return table


def _shape(freqs, band):
    lo, hi = band
    return 1.0 / np.sqrt(1.0 + (lo / np.maximum(freqs, 1e-3)) ** 8) / np.sqrt(1.0 + (freqs / hi) ** 8)


def _source(rng, freqs, band):
    spectrum = (rng.standard_normal(freqs.size) + 1j * rng.standard_normal(freqs.size)) * _shape(freqs, band)
    spectrum[0] = 0.0
    return spectrum


def _path(spectrum, freqs, distance_m, material, dispersion=0.0):
    """The spectrum after `distance_m` of pipe. With `dispersion` a, the
    phase velocity is v (f / f0)^a around the band's geometric centre f0."""
    m = base.MATERIALS[material]
    loss_db = m.attenuation * distance_m * (freqs / 1000.0)
    velocity = np.full(freqs.size, m.velocity)
    if dispersion:
        f0 = math.sqrt(m.band[0] * m.band[1])
        velocity = m.velocity * (np.maximum(freqs, 1e-3) / f0) ** dispersion
    return spectrum * 10.0 ** (-loss_db / 20.0) * np.exp(-2j * np.pi * freqs * distance_m / velocity)


def _rms(x):
    return float(np.sqrt(np.mean(x * x))) + 1e-30


def render(scene):
    """The two channels as int16 arrays, the rate they are written at and
    the set-up's N."""
    setup_rate, points = base.setup_sampling(scene.transit_s)
    rate = scene.record_hz or setup_rate
    rng = np.random.default_rng(scene.seed)
    frames = int(scene.blocks * points // 2 * rate / setup_rate) + 64
    pad = int(math.ceil(3.0 * scene.transit_s * rate)) + int(0.2 * rate) + 256
    total = frames + pad
    total += (-total) % 1024
    m = base.MATERIALS[scene.material]
    band = NARROW_BAND if scene.physics == "narrow_band" else m.band
    freqs = np.fft.rfftfreq(total, 1.0 / rate)
    L, x = scene.length_m, scene.leak_m
    dispersion = float(rng.uniform(0.05, 0.12)) if scene.physics == "dispersive" else 0.0

    s1 = np.zeros(freqs.size, dtype=complex)
    s2 = np.zeros(freqs.size, dtype=complex)
    if scene.has_leak:
        leak = _source(rng, freqs, band)
        s1 += _path(leak, freqs, x, scene.material, dispersion)
        s2 += _path(leak, freqs, L - x, scene.material, dispersion)
    if scene.physics in ("pump_leak", "pump_only"):
        beyond = float(rng.uniform(5.0, 20.0))
        side = int(rng.integers(1, 3))
        pump = _source(rng, freqs, (max(m.band[0], 40.0), min(m.band[1], 1200.0))) * 10.0 ** (6.0 / 20.0)
        near, far = _path(pump, freqs, beyond, scene.material), _path(pump, freqs, beyond + L, scene.material)
        if side == 1:
            s1, s2 = s1 + near, s2 + far
        else:
            s1, s2 = s1 + far, s2 + near

    # The sensors' responses, relative to a hydrophone on channel 2.
    f = np.maximum(freqs, 1e-3)
    fc = math.sqrt(band[0] * band[1])
    if scene.physics == "inverted":
        s1 *= -(f / fc) ** 2
    elif scene.physics == "geophone":
        s1 *= 1j * (f / fc)
    elif scene.physics == "resonance":
        fr = fc * float(rng.uniform(0.7, 1.4))
        q = float(rng.uniform(2.0, 5.0))
        s1 /= 1.0 - (f / fr) ** 2 + 1j * f / (q * fr)

    ch1 = np.fft.irfft(s1, total)[-frames:]
    ch2 = np.fft.irfft(s2, total)[-frames:]
    if scene.physics == "clock_drift":
        # Channel 2's recorder runs fast by the drift: sample i of it is
        # taken at i (1 + drift) on channel 1's clock, around the middle of
        # the recording so that the mean delay is the leak's.
        drift = float(rng.uniform(10.0, 50.0)) * 1e-6 * (1 if rng.integers(0, 2) else -1)
        at = np.arange(frames, dtype=float)
        ch2 = np.interp(at + drift * (at - frames / 2.0), at, ch2)

    reference = _rms(ch1) if scene.has_leak or _rms(ch1) > _rms(ch2) else _rms(ch2)
    noise = max(_rms(ch1), _rms(ch2), reference) * 10.0 ** (-scene.snr_db / 20.0)
    ch1 = ch1 + rng.standard_normal(frames) * noise
    ch2 = ch2 + rng.standard_normal(frames) * noise
    ch2 *= _rms(ch1) / _rms(ch2)
    if scene.physics == "dropouts":
        for _ in range(int(rng.integers(3, 7))):
            length = int(rng.uniform(0.02, 0.3) * rate)
            start = int(rng.integers(0, max(1, frames - length)))
            ch1[start:start + length] = 0.0

    peak = 0.3 * 32767.0 / max(np.max(np.abs(ch1)), np.max(np.abs(ch2)))
    out1 = np.clip(np.round(ch1 * peak), -32768, 32767).astype(np.int16)
    out2 = np.clip(np.round(ch2 * peak), -32768, 32767).astype(np.int16)
    return out1, out2, rate, points


def resample(x, rate_in, rate_out):
    """`x` at `rate_out` by cutting or padding its spectrum (for the peers
    on a recording the batch converts)."""
    if rate_in == rate_out:
        return x.astype(float)
    n_out = int(round(x.size * rate_out / rate_in))
    spectrum = np.fft.rfft(x.astype(float))
    keep = min(spectrum.size, n_out // 2 + 1)
    out = np.zeros(n_out // 2 + 1, dtype=complex)
    out[:keep] = spectrum[:keep]
    return np.fft.irfft(out, n_out) * (n_out / x.size)
