#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/ (16-bit mono WAV, 22050 Hz).

One clip per sound index of the sound service, in index order; the Splash scene lists them in the
same order. Everything is computed here (tones, noise, envelopes): no recorded or downloaded sound.
The output is the same on every run (fixed noise seeds), so the files can be kept in the tree.

    python3 tools/make_sounds.py [--out DIR]
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def envelope(t, length, attack=0.005, release=None):
    """A fast attack and an exponential fall to silence at `length`."""
    if t < attack:
        return t / attack
    release = release if release is not None else length
    fall = math.exp(-5.0 * (t - attack) / max(release, 1e-6))
    tail = max(0.0, 1.0 - t / length)  # ends exactly at zero
    return fall * tail


def tone(freq_from, freq_to, length, volume=0.6, harmonics=(1.0,), attack=0.005):
    """A pitch glide from one frequency to another with a few harmonics."""
    samples = []
    phase = 0.0
    count = int(length * RATE)
    for i in range(count):
        t = i / RATE
        freq = freq_from + (freq_to - freq_from) * (i / max(count - 1, 1))
        phase += 2.0 * math.pi * freq / RATE
        value = sum(weight * math.sin(phase * (n + 1)) for n, weight in enumerate(harmonics))
        value /= sum(harmonics)
        samples.append(volume * value * envelope(t, length, attack))
    return samples


def noise(length, seed, volume=0.5, smoothing=0.0, attack=0.002):
    """Seeded white noise, optionally smoothed into a duller rustle."""
    rng = random.Random(seed)
    samples = []
    last = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        raw = rng.uniform(-1.0, 1.0)
        last = smoothing * last + (1.0 - smoothing) * raw
        samples.append(volume * last * envelope(t, length, attack))
    return samples


def partials(freqs, length, volume=0.5, decay=None):
    """Inharmonic partials struck at once (bells, metal)."""
    samples = []
    for i in range(int(length * RATE)):
        t = i / RATE
        value = sum(math.sin(2.0 * math.pi * f * t) * math.exp(-t * (4.0 + k * 3.0)) for k, f in enumerate(freqs))
        samples.append(volume * value / len(freqs) * envelope(t, length, 0.002, decay))
    return samples


def resonance(samples, freq, q):
    """Rings a band of a signal (a two-pole band-pass), as a struck body rings at its own pitch."""
    w = 2.0 * math.pi * freq / RATE
    alpha = math.sin(w) / (2.0 * q)
    b0, a0, a1, a2 = alpha, 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for x in samples:
        y = (b0 * x - b0 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def scaled(samples, gain):
    return [gain * v for v in samples]


def mix(*layers):
    """Adds layers of different lengths sample by sample."""
    out = [0.0] * max(len(layer) for layer in layers)
    for layer in layers:
        for i, value in enumerate(layer):
            out[i] += value
    return out


def sequence(*notes, gap=0.0):
    """Plays clips one after another with an optional silence between."""
    out = []
    for note in notes:
        out.extend(note)
        out.extend([0.0] * int(gap * RATE))
    return out


def handover():
    # An item booked at a stand: a bright rising blip
    return tone(660.0, 990.0, 0.07, 0.5, (1.0, 0.3))


def land():
    # An item settling on the backpack or a stand: a soft low thud
    return mix(tone(240.0, 150.0, 0.06, 0.6), noise(0.03, 1, 0.15, 0.8))


def spare(freq):
    # An index the game never plays: a quiet neutral beep so the table stays complete
    return tone(freq, freq, 0.04, 0.2)


def footstep(seed, freq):
    # A step on sand: dull noise with a little body
    return mix(noise(0.07, seed, 0.45, 0.85), tone(freq, freq * 0.7, 0.05, 0.25))


def build():
    # A build or an upgrade done: a rising major chime
    return sequence(*(tone(f, f, 0.12, 0.45, (1.0, 0.4, 0.2)) for f in (523.25, 659.25, 783.99)), gap=0.01) + tone(
        1046.5, 1046.5, 0.25, 0.4, (1.0, 0.3))


def board():
    # The converter drops a board: two woody knocks
    knock = mix(tone(420.0, 300.0, 0.05, 0.5, (1.0, 0.5)), noise(0.02, 7, 0.25, 0.5))
    return sequence(knock, knock, gap=0.02)


def chop(seed, freq):
    # An axe in wood: a sharp crack, then the trunk's short hollow knock at its own pitch
    crack = noise(0.012, seed, 0.7, 0.0, 0.0005)
    burst = noise(0.09, seed + 100, 1.0, 0.0, 0.001)
    body = mix(scaled(resonance(burst, freq * 2.2, 6.0), 2.2), scaled(resonance(burst, freq * 4.1, 9.0), 1.2))
    thump = tone(freq, freq * 0.75, 0.08, 0.35)
    return mix(crack, body, thump)


def rock(seed, base):
    # A pickaxe on stone: a hard click, a short clink of the metal and the crunch of chipped grit
    click = noise(0.006, seed, 0.8, 0.0, 0.0003)
    clink = partials((base, base * 1.47, base * 2.09), 0.09, 0.3)
    grit = resonance(noise(0.07, seed + 100, 1.0, 0.0, 0.001), 900.0, 1.2)
    crunch = [v * (1.0 if (i // 90) % 3 else 0.45) for i, v in enumerate(grit)]
    return mix(click, clink, scaled(crunch, 0.9), tone(140.0, 90.0, 0.05, 0.25))


def product():
    # The converter drops an iron bar: a metallic clank
    return mix(partials((310.0, 737.0, 1243.0, 1876.0), 0.25, 0.6), noise(0.015, 11, 0.3, 0.2))


def gift():
    # A gift collected: a sparkling arpeggio upwards
    notes = (783.99, 987.77, 1174.66, 1567.98)
    return sequence(*(tone(f, f * 1.01, 0.08, 0.4, (1.0, 0.5, 0.25)) for f in notes)) + tone(
        2093.0, 2093.0, 0.2, 0.3, (1.0, 0.4))


# Index order of the sound service's clip table, with each clip's peak level: the sounds that repeat
# all the time (steps every 0.4 s, one blip per item handed over or landed) sit below the one-off ones
CLIPS = [
    ("handover", handover, 0.7),
    ("land", land, 0.6),
    ("spare2", lambda: spare(440.0), 0.3),
    ("step1", lambda: footstep(3, 110.0), 0.45),
    ("step2", lambda: footstep(4, 95.0), 0.45),
    ("build", build, 1.0),
    ("board", board, 0.9),
    ("spare7", lambda: spare(494.0), 0.3),
    ("spare8", lambda: spare(554.0), 0.3),
    ("chop1", lambda: chop(21, 190.0), 1.0),
    ("chop2", lambda: chop(22, 175.0), 1.0),
    ("chop3", lambda: chop(23, 205.0), 1.0),
    ("rock1", lambda: rock(31, 1150.0), 1.0),
    ("rock2", lambda: rock(32, 1290.0), 1.0),
    ("rock3", lambda: rock(33, 1030.0), 1.0),
    ("product", product, 0.9),
    ("gift", gift, 1.0),
]


def write_wav(path, samples, level):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.95 * level / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767.0))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"), help="folder for the WAV files")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for index, (name, make, level) in enumerate(CLIPS):
        path = os.path.join(args.out, name + ".wav")
        samples = make()
        write_wav(path, samples, level)
        print(f"{index:2d} sounds/{name}.wav {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()
