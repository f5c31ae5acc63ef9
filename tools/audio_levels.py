#!/usr/bin/env python3
"""Levels of a recording of the game's sound: peak and RMS (dBFS), the samples at full scale, the
loudest second, how far the two channels differ (panning), and the music loops' lengths.

Record a minute of play through SDL's disk audio driver, which writes the mix as it goes out (the game
mixes 32-bit float stereo at 44100 Hz), then read it:

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/minute.raw timeout -s TERM 62 \\
        xvfb-run -a build/release/driftwood --autoplay --data-dir "$(mktemp -d)"
    python3 tools/audio_levels.py /tmp/minute.raw

This measures; it passes or fails nothing.
"""

import argparse
import array
import math
import os
import sys
import wave


def db(value):
    return 20.0 * math.log10(value) if value > 0.0 else float("-inf")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("recording", help="raw interleaved samples from SDL's disk driver")
    parser.add_argument("--rate", type=int, default=44100)
    parser.add_argument("--channels", type=int, default=2)
    parser.add_argument("--format", choices=("f32", "s16"), default="f32")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--sounds", default=os.path.join(here, "..", "assets", "sounds"), help="folder of the music loops")
    args = parser.parse_args()

    samples = array.array("f" if args.format == "f32" else "h")
    with open(args.recording, "rb") as data:
        raw = data.read()
    raw = raw[: len(raw) - len(raw) % (samples.itemsize * args.channels)]
    samples.frombytes(raw)
    if args.format == "s16":
        samples = array.array("f", (s / 32768.0 for s in samples))
    frames = len(samples) // args.channels
    if frames == 0:
        sys.exit("the recording holds no samples")

    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    full = sum(1 for s in samples if abs(s) >= 1.0)
    # A 16-bit device turns anything at or past 32767/32768 into its top code
    top16 = sum(1 for s in samples if abs(s) >= 32767.0 / 32768.0)
    per_second = []
    for start in range(0, frames, args.rate):
        part = samples[start * args.channels:(start + args.rate) * args.channels]
        per_second.append(max(abs(s) for s in part))
    differ = 0
    if args.channels == 2:
        differ = sum(1 for i in range(0, len(samples), 2) if abs(samples[i] - samples[i + 1]) > 1e-4)
    loud = max(range(len(per_second)), key=lambda i: per_second[i])

    print(f"recording   {frames / args.rate:.1f} s, {args.channels} channels, {args.rate} Hz, {args.format}")
    print(f"peak        {peak:.4f} ({db(peak):.2f} dBFS)")
    print(f"RMS         {rms:.4f} ({db(rms):.2f} dBFS)")
    print(f"full scale  {full} samples at |s| >= 1.0, {top16} at or past a 16-bit device's top code")
    print(f"loudest s   second {loud}: peak {per_second[loud]:.4f}")
    quiet = sum(1 for p in per_second if p < 1e-4)
    print(f"silent s    {quiet} of {len(per_second)} seconds")
    if args.channels == 2:
        print(f"stereo      {100.0 * differ / frames:.1f} % of frames differ between left and right (panned effects)")
    for name in sorted(os.listdir(args.sounds)):
        if name.startswith("music") and name.endswith(".wav"):
            with wave.open(os.path.join(args.sounds, name)) as loop:
                print(f"loop        {name}: {loop.getnframes() / loop.getframerate():.3f} s at {loop.getframerate()} Hz")


if __name__ == "__main__":
    main()
