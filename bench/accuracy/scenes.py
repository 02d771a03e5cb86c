# SPDX-License-Identifier: GPL-3.0-or-later
"""Generated pipe scenes with a known leak, written as two-channel WAV files.

A scene is leak noise that travels from the leak to both sensors along one
pipe section: each sensor hears it later by distance / velocity and weaker by
an attenuation that grows with frequency and distance (so the far sensor hears
a narrower band), over independent sensor noise of one level on both sensors (the
signal-to-noise ratio is that of the nearer sensor). Disturbances are laid over it: a second leak, the reflection from a
branch, a burst on one channel, hum harmonics and a tone common to both
channels, unequal gains with clipping.

Every scene is made from its own seed, so the table is the same on every run.
"""

import dataclasses
import math
import wave

import numpy as np


@dataclasses.dataclass(frozen=True)
class Material:
    name: str
    velocity: float       # m/s
    band: tuple           # Hz, the band of the leak noise at the leak
    attenuation: float    # dB per metre at 1 kHz, growing with frequency


MATERIALS = {
    # Steel and cast iron carry a broad band far; plastic damps everything
    # above a few hundred hertz within metres.
    "steel": Material("steel", 1300.0, (150.0, 2500.0), 0.02),
    "iron": Material("iron", 1150.0, (80.0, 1500.0), 0.04),
    "plastic": Material("plastic", 450.0, (30.0, 450.0), 0.5),
}


@dataclasses.dataclass(frozen=True)
class Scene:
    name: str
    material: str
    length_m: float
    leak_m: float         # from channel 1
    snr_db: float
    disturbance: str      # clean, two_leaks, reflection, burst, hum_tone, gain_clip
    blocks: int
    seed: int

    @property
    def velocity(self):
        return MATERIALS[self.material].velocity

    @property
    def transit_s(self):
        return self.length_m / self.velocity


def setup_sampling(transit_s):
    """Rate and transform length the set-up chooses without a board: the
    smallest that cover the transit time with a quarter of the block."""
    t = np.float32(transit_s)

    def covered(n, f):
        return n * 0.25 / f >= t

    f, n = 10000.0, 256
    if covered(n, f):
        return f, n
    for _ in range(4):
        n *= 2
        if covered(n, f):
            return f, n
    f = 8000.0
    if covered(n, f):
        return f, n
    for _ in range(3):
        n *= 2
        if covered(n, f):
            return f, n
    for steps, step in ((3, 1000.0), (0, 0.0), (4, 500.0), (29, 100.0)):
        if steps == 0:
            for _ in range(2):
                n *= 2
                if covered(n, f):
                    return f, n
            continue
        for _ in range(steps):
            f -= step
            if covered(n, f):
                return f, n
    raise ValueError("no sampling covers a transit of %g s" % transit_s)


def scene_table():
    """The scenes of the benchmark: every disturbance twice on short and long
    stretches of each material, the signal-to-noise ratios taken in turn."""
    disturbances = ["clean", "two_leaks", "reflection", "burst", "hum_tone", "gain_clip"]
    snrs = [10.0, 3.0, -3.0, 6.0, 0.0, -6.0]
    layouts = [("steel", "short"), ("iron", "short"), ("plastic", "short"),
               ("steel", "long"), ("iron", "long"), ("plastic", "long")]
    scenes = []
    index = 0
    for material, stretch in layouts:
        for variant in range(2):
            for d, disturbance in enumerate(disturbances):
                rng = np.random.default_rng(1000 + index)
                if stretch == "short":
                    length = float(rng.uniform(5.0, 20.0))
                    blocks = 64
                elif material == "plastic":
                    length = float(rng.uniform(600.0, 650.0))  # hardly any leak noise arrives
                    blocks = 16
                else:
                    length = float(rng.uniform(600.0, 1000.0))
                    blocks = 16
                leak = float(rng.uniform(0.1, 0.9)) * length
                snr = snrs[(d + 3 * variant + index // (2 * len(disturbances))) % len(snrs)]
                name = "%02d_%s_%s_%s" % (index, material, stretch, disturbance)
                scenes.append(Scene(name, material, round(length, 2), round(leak, 2), snr, disturbance, blocks,
                                    20000 + index))
                index += 1
    return scenes


def _band_noise(rng, frames, rate, band):
    """White noise limited to `band` with soft edges, as a spectrum of length
    frames // 2 + 1."""
    freqs = np.fft.rfftfreq(frames, 1.0 / rate)
    lo, hi = band
    shape = 1.0 / np.sqrt(1.0 + (lo / np.maximum(freqs, 1e-3)) ** 8) / np.sqrt(1.0 + (freqs / hi) ** 8)
    spectrum = (rng.standard_normal(freqs.size) + 1j * rng.standard_normal(freqs.size)) * shape
    spectrum[0] = 0.0
    return freqs, spectrum


def _travel(spectrum, freqs, frames, distance_m, material):
    """The spectrum after `distance_m` of pipe: delayed and attenuated."""
    m = MATERIALS[material]
    delay = distance_m / m.velocity
    loss_db = m.attenuation * distance_m * (freqs / 1000.0)
    gain = 10.0 ** (-loss_db / 20.0)
    return np.fft.irfft(spectrum * gain * np.exp(-2j * np.pi * freqs * delay), frames)


def _rms(x):
    return float(np.sqrt(np.mean(x * x))) + 1e-30


def render(scene):
    """The two channels of a scene as int16 arrays, and its rate and N."""
    rate, points = setup_sampling(scene.transit_s)
    rng = np.random.default_rng(scene.seed)
    frames = scene.blocks * points // 2 + 64
    # Travel times up to the whole stretch (and a branch beyond it): the
    # leak noise is made longer and the recording taken from its end, so no
    # circular wrap reaches it.
    pad = int(math.ceil(3.0 * scene.transit_s * rate)) + 256
    total = frames + pad
    total += (-total) % 1024
    material = MATERIALS[scene.material]
    L, x = scene.length_m, scene.leak_m

    freqs, source = _band_noise(rng, total, rate, material.band)
    ch1 = _travel(source, freqs, total, x, scene.material)
    ch2 = _travel(source, freqs, total, L - x, scene.material)
    if scene.disturbance == "two_leaks":
        # A second, weaker leak elsewhere on the stretch.
        x2 = (x + L * rng.uniform(0.25, 0.5)) % L
        _, other = _band_noise(rng, total, rate, material.band)
        other *= 10.0 ** (-3.0 / 20.0)
        ch1 = ch1 + _travel(other, freqs, total, x2, scene.material)
        ch2 = ch2 + _travel(other, freqs, total, L - x2, scene.material)
    elif scene.disturbance == "reflection":
        # A branch beyond channel 2 reflects what passes it back along the
        # pipe: both sensors hear that copy a second time.
        branch = L + L * rng.uniform(0.1, 0.4)
        path = branch - x
        r = 0.5
        ch1 = ch1 + r * _travel(source, freqs, total, path + branch, scene.material)
        ch2 = ch2 + r * _travel(source, freqs, total, path + (branch - L), scene.material)
    ch1, ch2 = ch1[-frames:], ch2[-frames:]

    # Sensor noise of one level on both sensors, at the scene's
    # signal-to-noise ratio on the nearer one: the far sensor hears the leak
    # through more pipe and so below it.
    noise = max(_rms(ch1), _rms(ch2)) * 10.0 ** (-scene.snr_db / 20.0)
    ch1 = ch1 + rng.standard_normal(frames) * noise
    ch2 = ch2 + rng.standard_normal(frames) * noise
    # Both channels to one level before the disturbances.
    ch2 *= _rms(ch1) / _rms(ch2)
    ref = _rms(ch1)
    t = np.arange(frames) / rate

    if scene.disturbance == "burst":
        # A passing lorry on channel 1: three seconds (at most a third of
        # the recording), 20 dB up.
        length = int(min(3.0 * rate, frames // 3))
        start = int(rng.integers(0, frames - length))
        _, b = _band_noise(rng, length, rate, (40.0, 3000.0))
        burst = np.fft.irfft(b, length) * np.hanning(length)
        ch1[start:start + length] += burst / _rms(burst) * ref * 10.0
    elif scene.disturbance == "hum_tone":
        # Mains hum and a machine's tone picked up by both sensors alike.
        tone = float(rng.uniform(1000.0, 2000.0))
        for h, a in ((50.0, 1.5), (100.0, 1.0), (150.0, 0.8), (250.0, 0.5), (350.0, 0.3), (tone, 0.7)):
            phase = rng.uniform(0.0, 2.0 * np.pi)
            common = a * ref * math.sqrt(2.0) * np.sin(2.0 * np.pi * h * t + phase)
            ch1 = ch1 + common
            ch2 = ch2 + common * rng.uniform(0.7, 1.3)

    peak = 0.3 * 32767.0 / max(np.max(np.abs(ch1)), np.max(np.abs(ch2)))
    g1, g2 = peak, peak
    if scene.disturbance == "gain_clip":
        # Channel 1 far too loud (clipped), channel 2 far too quiet.
        g1 *= 8.0
        g2 *= 0.15
    out1 = np.clip(np.round(ch1 * g1), -32768, 32767).astype(np.int16)
    out2 = np.clip(np.round(ch2 * g2), -32768, 32767).astype(np.int16)
    return out1, out2, rate, points


def write_wav(path, ch1, ch2, rate):
    frames = np.empty(2 * ch1.size, dtype="<i2")
    frames[0::2] = ch1
    frames[1::2] = ch2
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(int(rate))
        w.writeframes(frames.tobytes())
