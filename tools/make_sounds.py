#!/usr/bin/env python3
"""Synthesises the game's sound effects and music into assets/sounds/ (16-bit mono WAV).

One clip per sound index of the sound service, in index order (22050 Hz); the Splash scene lists them
in the same order. Then one background loop per island (music0.wav ..., 11025 Hz: soft tones need no more,
and the page's download stays small), listed in the same scene's music table. Everything is computed here (tones, noise,
plucked strings, envelopes): no recorded or downloaded sound. The output is the same on every run
(fixed seeds), so the files can be kept in the tree.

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


def lowpass(samples, smoothing, passes=1):
    """One-pole low-pass filters in a row: each pass takes more of the top off."""
    for _ in range(passes):
        out = []
        last = 0.0
        for x in samples:
            last = smoothing * last + (1.0 - smoothing) * x
            out.append(last)
        samples = out
    return samples


def footstep(seed, freq):
    # A step on sand, heard every 0.4 s for minutes: a soft, dark shuffle that fades in over 25 ms
    # (no click at its start) with a faint low body, nothing above a few hundred hertz to tire the ear
    length = 0.13
    grains = noise(length, seed, 1.0, 0.0, 0.025)
    shuffle = lowpass(grains, 0.9, 3)
    body = tone(freq, freq * 0.8, 0.1, 0.3, attack=0.025)
    return mix(scaled(shuffle, 5.0), body)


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


def cheer():
    # A stand filled: two quick notes and a warm major chord that rings out
    lead = sequence(tone(659.25, 659.25, 0.07, 0.35, (1.0, 0.4)), tone(783.99, 783.99, 0.07, 0.35, (1.0, 0.4)))
    chord = mix(*(tone(f, f, 0.45, 0.3, (1.0, 0.35, 0.12), attack=0.01) for f in (523.25, 659.25, 783.99, 1046.5)))
    return lead + chord


# Index order of the sound service's clip table, with each clip's peak level: the sounds that repeat
# all the time (steps every 0.4 s, one blip per item handed over or landed) sit below the one-off ones,
# and even those leave headroom for the music under them and a second sound over them
CLIPS = [
    ("handover", handover, 0.52),
    ("land", land, 0.48),
    ("spare2", lambda: spare(440.0), 0.3),
    ("step1", lambda: footstep(3, 110.0), 0.28),
    ("step2", lambda: footstep(4, 95.0), 0.28),
    ("build", build, 0.75),
    ("board", board, 0.75),
    ("spare7", lambda: spare(494.0), 0.3),
    ("spare8", lambda: spare(554.0), 0.3),
    ("chop1", lambda: chop(21, 190.0), 0.72),
    ("chop2", lambda: chop(22, 175.0), 0.72),
    ("chop3", lambda: chop(23, 205.0), 0.72),
    ("rock1", lambda: rock(31, 1150.0), 0.72),
    ("rock2", lambda: rock(32, 1290.0), 0.72),
    ("rock3", lambda: rock(33, 1030.0), 0.72),
    ("product", product, 0.7),
    ("gift", gift, 0.75),
    ("cheer", cheer, 0.62),
]


# ---------------------------------------------------------------------------------------------------
# Music: one gentle loop per island, four bars of four beats, made to loop without a seam: every note
# is added into a ring of the loop's length, so what rings past the end sounds at the start again.

MUSIC_RATE = 11025
A4 = 440.0


def midi(note):
    return A4 * 2.0 ** ((note - 69) / 12.0)


def ring_add(ring, start, samples, gain=1.0):
    n = len(ring)
    for i, value in enumerate(samples):
        ring[(start + i) % n] += gain * value


def music_envelope(t, attack, length, release):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def pad(freqs, length, rate, attack=0.6, release=0.8):
    # A soft chord: each tone two slightly detuned sines with a breath of the octave, swelling in and out
    out = [0.0] * int(length * rate)
    for f in freqs:
        steps = [2.0 * math.pi * f * d / rate for d in (0.997, 1.003)]
        for i in range(len(out)):
            env = music_envelope(i / rate, attack, length, release)
            out[i] += env * (sum(math.sin(step * i) for step in steps) * 0.5 + 0.15 * math.sin(2.0 * steps[0] * i))
    return scaled(out, 1.0 / max(1, len(freqs)))


def audible(f, rate):
    """1 for a partial the loop's rate can hold, 0 for one that would fold back as a false tone."""
    return 1.0 if f < 0.45 * rate else 0.0


def mallet(f, length, rate, brightness=0.5):
    # A struck bar: the fundamental, its fourth harmonic dying fast, a soft strike
    brightness *= audible(4.0 * f, rate)
    out = []
    for i in range(int(length * rate)):
        t = i / rate
        strike = min(1.0, t / 0.004)
        out.append(strike * (math.sin(2.0 * math.pi * f * t) * math.exp(-t * 3.0) +
                             brightness * math.sin(2.0 * math.pi * f * 4.0 * t) * math.exp(-t * 14.0)))
    return out


def pluck(f, length, rate, seed, damping=0.996):
    # A plucked string: seeded noise fed back through a delay of one period, averaged on each pass so
    # it dulls as it rings. The delay is read between samples, so the string is in tune at any rate
    rng = random.Random(seed)
    delay = rate / f - 0.5  # the two-sample average adds half a sample
    whole = int(delay)
    part = delay - whole
    count = int(length * rate)
    burst = lowpass([rng.uniform(-1.0, 1.0) for _ in range(whole + 2)], 0.5)
    out = []
    for i in range(count):
        if i < len(burst):
            out.append(burst[i])
            continue
        # The string one period back, between two samples: linear in between
        back = i - delay
        j = int(back)
        a = out[j] * (1.0 - (back - j)) + out[j + 1] * (back - j) if j + 1 < i else out[j]
        b = out[j - 1] * (1.0 - (back - j)) + out[j] * (back - j)
        out.append(damping * 0.5 * (a + b))
    return [v * min(1.0, i / (0.003 * rate)) for i, v in enumerate(out)]


def bell(f, length, rate):
    # A small soft bell: inharmonic partials dying at their own rates
    second = 0.4 * audible(2.76 * f, rate)
    third = 0.2 * audible(5.4 * f, rate)
    out = []
    for i in range(int(length * rate)):
        t = i / rate
        out.append(min(1.0, t / 0.003) * (math.sin(2.0 * math.pi * f * t) * math.exp(-t * 2.5) +
                                          second * math.sin(2.0 * math.pi * f * 2.76 * t) * math.exp(-t * 6.0) +
                                          third * math.sin(2.0 * math.pi * f * 5.4 * t) * math.exp(-t * 11.0)))
    return out


def bass(f, length, rate):
    # A round low note: a sine with a little second harmonic, rising in over 20 ms
    out = []
    for i in range(int(length * rate)):
        t = i / rate
        env = min(1.0, t / 0.02) * math.exp(-t * 1.2) * max(0.0, 1.0 - t / length)
        out.append(env * (math.sin(2.0 * math.pi * f * t) + 0.25 * math.sin(4.0 * math.pi * f * t)))
    return out


def shaker(length, rate, seed):
    # A brushed off-beat: quiet, dark noise
    return lowpass(noise_at(length, rate, seed), 0.6, 2)


def noise_at(length, rate, seed):
    rng = random.Random(seed)
    count = int(length * rate)
    return [rng.uniform(-1.0, 1.0) * math.exp(-6.0 * i / max(count, 1)) * min(1.0, i / (0.004 * rate)) for i in range(count)]


# Each island's loop: tempo, the chord of each bar (MIDI notes, lowest first), the scale the tune walks
# on, the tune's instrument and rhythm (eighth notes struck in a bar, 0..7) and a seed for its walk
SCALES = {
    "major": (0, 2, 4, 5, 7, 9, 11),
    "pentatonic": (0, 2, 4, 7, 9),
    "minor pentatonic": (0, 3, 5, 7, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
}

SONGS = [
    # I: a round island in the morning; C major, marimba over a pad
    dict(bpm=92, root=60, scale="pentatonic", chords=[(48, 55, 64), (45, 52, 60), (41, 53, 57), (43, 50, 59)],
         lead="mallet", rhythm=(0, 2, 3, 5, 6), seed=101),
    # II: two islets; G major, a plucked string
    dict(bpm=84, root=55, scale="major", chords=[(40, 55, 59), (36, 52, 60), (43, 55, 62), (38, 54, 57)],
         lead="pluck", rhythm=(0, 1, 3, 4, 6), seed=202),
    # III: the long beach; D major, bells, a bit livelier
    dict(bpm=100, root=62, scale="pentatonic", chords=[(38, 54, 57), (45, 52, 61), (47, 54, 59), (43, 55, 59)],
         lead="bell", rhythm=(0, 3, 4, 6), seed=303),
    # IV: the lagoon; F lydian, slow and airy
    dict(bpm=76, root=65, scale="lydian", chords=[(41, 57, 60), (43, 59, 62), (41, 57, 64), (38, 53, 57)],
         lead="mallet", rhythm=(0, 3, 5), seed=404),
    # V: the big island; A dorian, plucked, with a shaker
    dict(bpm=88, root=57, scale="dorian", chords=[(45, 57, 60), (43, 55, 59), (41, 57, 60), (40, 55, 59)],
         lead="pluck", rhythm=(0, 2, 3, 4, 6, 7), seed=505, shaker=True),
]


def song(spec, rate=MUSIC_RATE):
    beat = 60.0 / spec["bpm"]
    bars = len(spec["chords"])
    length = int(round(bars * 4 * beat * rate))
    ring = [0.0] * length
    rng = random.Random(spec["seed"])
    scale = SCALES[spec["scale"]]
    notes = [spec["root"] + octave * 12 + step for octave in (0, 1) for step in scale]
    position = rng.randrange(len(notes) // 2)
    for bar, chord in enumerate(spec["chords"]):
        start = bar * 4 * beat
        # The chord swells under the whole bar and a little past it, into the next
        ring_add(ring, int(start * rate), pad([midi(n) for n in chord[1:]], 4 * beat + 0.6, rate), 0.28)
        # The bass on the first and third beats
        for beat_index in (0, 2):
            ring_add(ring, int((start + beat_index * beat) * rate), bass(midi(chord[0]), 1.8 * beat, rate), 0.42)
        # The tune: a walk over the scale that leans towards the chord's tones
        for eighth in spec["rhythm"]:
            if rng.random() < 0.18:
                continue
            position = max(0, min(len(notes) - 1, position + rng.choice((-2, -1, -1, 1, 1, 2))))
            pitch = notes[position]
            if eighth == 0:
                tones = [n % 12 for n in chord]
                pitch = min(notes, key=lambda n: (min(abs(n % 12 - t) for t in tones), abs(n - pitch)))
                position = notes.index(pitch)
            at = int((start + eighth * beat / 2.0) * rate)
            f = midi(pitch)
            if spec["lead"] == "mallet":
                voice = mallet(f, 1.2, rate)
            elif spec["lead"] == "pluck":
                voice = pluck(f, 1.0, rate, spec["seed"] + bar * 8 + eighth)
            else:
                voice = bell(f, 1.4, rate)
            ring_add(ring, at, voice, 0.32)
        if spec.get("shaker"):
            for eighth in (1, 3, 5, 7):
                ring_add(ring, int((start + eighth * beat / 2.0) * rate),
                         shaker(0.08, rate, spec["seed"] + bar * 4 + eighth), 0.05)
    return ring


# Peak level of the music files; the game plays them quieter still, under the effects
MUSIC_LEVEL = 0.6


def write_wav(path, samples, level, rate=RATE):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.95 * level / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale * 32767.0))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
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
    for index, spec in enumerate(SONGS):
        path = os.path.join(args.out, f"music{index}.wav")
        samples = song(spec)
        write_wav(path, samples, MUSIC_LEVEL, MUSIC_RATE)
        print(f"music {index} sounds/music{index}.wav {len(samples) / MUSIC_RATE:.3f} s loop")


if __name__ == "__main__":
    main()
