#!/usr/bin/python3
"""Writes the player's footsteps, four takes for each surface a floor can be made of, as
content/audio/footsteps/<surface>_<n>.wav (mono 22.05 kHz 16-bit). The surface names are the
level scripts' (scripts/levels/common.py, SURFACES), plus water.

A step is a heel strike and, some 60-90 ms later, the roll onto the toes: each an excitation
(a short noise burst) coloured by what it lands on, plus that surface's own ringing: wood's
low body and the odd creak, stone's hard click and grit, concrete's thud and scuff, metal's
inharmonic ring, cloth that swallows the highs, water that splashes and bubbles. Fixed seeds:
every run writes the same bytes. Debian's python3-numpy, hence /usr/bin/python3."""
import os
import struct
import sys

import numpy as np

RATE = 22050


def write_wav(path, x):
    pcm = (np.clip(x, -1, 1) * 32767).round().astype("<i2").tobytes()
    head = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(pcm))
    with open(path, "wb") as f:
        f.write(head + pcm)


def band(x, lo, hi, order=2):
    """Band-pass (lo or hi may be None) by a Butterworth-shaped magnitude in the frequency domain."""
    # Padded to twice the length: what the zero-phase filter smears before a burst wraps into
    # the padding, not onto the end of the step.
    spectrum = np.fft.rfft(x, 2 * len(x))
    f = np.fft.rfftfreq(2 * len(x), 1 / RATE)
    gain = np.ones_like(f)
    if hi:
        gain /= np.sqrt(1 + (f / hi) ** (2 * order))
    if lo:
        gain /= np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    return np.fft.irfft(spectrum * gain, 2 * len(x))[:len(x)]


def burst(rng, n, at, decay, lo, hi, level):
    """A noise burst starting `at` seconds in, falling by e every `decay` seconds."""
    t = np.arange(n) / RATE - at
    env = np.where(t >= 0, np.exp(-np.maximum(t, 0) / decay), 0.0)
    env *= np.clip(t / 0.0015 + 1, 0, 1)  # a 1.5 ms attack: no click from the edge itself
    return band(rng.standard_normal(n) * env, lo, hi) * level


def ring(n, at, partials):
    """Damped sines from `at` seconds: (frequency, decay seconds, level) each."""
    t = np.arange(n) / RATE - at
    out = np.zeros(n)
    for f, decay, level in partials:
        out += np.where(t >= 0, np.sin(2 * np.pi * f * np.maximum(t, 0)) * np.exp(-np.maximum(t, 0) / decay), 0) * level
    return out


def planks(rng, n, hits):
    x = np.zeros(n)
    for at, w in hits:
        x += burst(rng, n, at, 0.012, 80, 1400, 1.0 * w)
        body = rng.uniform(0.9, 1.1)
        x += ring(n, at, [(165 * body, 0.05, 0.5 * w), (310 * body, 0.035, 0.3 * w), (540 * body, 0.02, 0.15 * w)])
    if rng.random() < 0.5:  # a board that gives a little
        t = np.arange(n) / RATE - hits[1][0]
        f = 780 + 90 * np.sin(2 * np.pi * 7 * np.maximum(t, 0))
        creak = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.where((t > 0) & (t < 0.14), np.sin(np.pi * t / 0.14), 0)
        x += band(creak * (0.5 + 0.5 * rng.standard_normal(n)), 500, 1600) * 0.08
    return x


def stone(rng, n, hits):
    x = np.zeros(n)
    for at, w in hits:
        x += burst(rng, n, at, 0.006, 1200, 7000, 1.1 * w)
        x += burst(rng, n, at, 0.015, 60, 500, 0.8 * w)
        grit = (rng.random(n) < 0.004) * rng.standard_normal(n)
        t = np.arange(n) / RATE - at
        x += band(grit * np.where(t > 0, np.exp(-np.maximum(t, 0) / 0.04), 0), 2500, None) * 0.6 * w
    return x


def concrete(rng, n, hits):
    x = np.zeros(n)
    for at, w in hits:
        x += burst(rng, n, at, 0.014, 60, 900, 1.0 * w)
        x += burst(rng, n, at + 0.005, 0.035, 1800, 6000, 0.15 * w)  # the sole's scuff
    return x


def rusted_metal(rng, n, hits):
    x = np.zeros(n)
    plate = rng.uniform(0.95, 1.05)
    for at, w in hits:
        x += burst(rng, n, at, 0.008, 300, 5000, 0.8 * w)
        x += ring(n, at, [(f * plate, d, l * w) for f, d, l in
                          [(420, 0.22, 0.25), (1130, 0.16, 0.18), (2210, 0.10, 0.12), (3340, 0.07, 0.08)]])
    return x


def cloth(rng, n, hits):
    x = np.zeros(n)
    for at, w in hits:
        x += burst(rng, n, at, 0.02, None, 350, 1.4 * w)
        x += burst(rng, n, at, 0.03, 400, 1500, 0.08 * w)  # fibres brushed
    return x


def water(rng, n, hits):
    x = np.zeros(n)
    t = np.arange(n) / RATE
    for at, w in hits:
        x += burst(rng, n, at, 0.06, 500, 4500, 0.7 * w)
        for _ in range(5):  # bubbles: short rising blips after the splash
            b = at + rng.uniform(0.01, 0.15)
            f0 = rng.uniform(500, 1100)
            tb = t - b
            env = np.where((tb > 0) & (tb < 0.03), np.sin(np.pi * np.clip(tb / 0.03, 0, 1)), 0)
            x += np.sin(2 * np.pi * (f0 * tb + 9000 * tb * tb)) * env * 0.12 * w
    return x


SURFACES = {"planks": planks, "stone": stone, "concrete": concrete, "rusted_metal": rusted_metal,
            "cloth": cloth, "water": water}
LOUDNESS = {"cloth": 0.35, "water": 0.5}  # peak level; the rest 0.55


def main(out):
    os.makedirs(out, exist_ok=True)
    for k, (name, make) in enumerate(SURFACES.items()):
        for take in range(1, 5):
            rng = np.random.default_rng(1000 * k + take)
            length = 0.45 if name in ("rusted_metal", "water") else 0.3
            n = int(RATE * length)
            hits = [(0.004, 1.0), (0.004 + rng.uniform(0.06, 0.09), rng.uniform(0.45, 0.65))]
            x = make(rng, n, hits)
            fade = np.minimum(1, (n - np.arange(n)) / (0.03 * RATE))  # ends in silence
            x *= fade / max(1e-9, np.abs(x).max()) * LOUDNESS.get(name, 0.55)
            write_wav(os.path.join(out, "%s_%d.wav" % (name, take)), x)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "content/audio/footsteps")
