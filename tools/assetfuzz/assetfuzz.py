#!/usr/bin/env python3
"""Mutates shipped asset files one at a time and plays the real game 30 frames headless on each:
no mutation may abort the program, hang it or trip a sanitizer. Bad data must end in a refusal
(exit 2 with one line) or be played normally (exit 0).

  tools/assetfuzz/assetfuzz.py --binary build/test/driftwood --rounds 3
Use a sanitizer build (the test or fuzz preset). Failing inputs are kept in --keep (default
build/assetfuzz-failures) with the command that shows them.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

NUMBER = re.compile(r'(?<![\w."#])-?\d+(\.\d+)?([eE][+-]?\d+)?(?![\w"])')
STRING = re.compile(r'"([^"\\]*)"')
EXTREMES = ["1e999", "-1e999", "3.5e38", "-3.5e38", "1e-45", "0", "-0", "-1", "2147483647", "-2147483648",
            "9223372036854775807", "18446744073709551615", "1e18", "0.5", "true", "null", "\"x\"", "[]", "{}"]
SANITIZER = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "terminate called")


def mutate(text, rng):
    """One of: a number replaced by an extreme, a string made huge or odd, a value deleted or doubled,
    deep nesting, bytes flipped or cut."""
    kind = rng.choice(["number", "number", "string", "nest", "bytes", "cut", "dup"])
    numbers = list(NUMBER.finditer(text))
    strings = list(STRING.finditer(text))
    if kind == "number" and numbers:
        m = rng.choice(numbers)
        return text[:m.start()] + rng.choice(EXTREMES) + text[m.end():], kind
    if kind == "string" and strings:
        m = rng.choice(strings)
        value = rng.choice(["x" * rng.choice([300, 1024, 5000]), "/" * 300, "../" * 4 + "x", "", "\\u0000",
                            "a" * 256 + ".json", "#zzzzzz", "é" * 100])
        return text[:m.start(1)] + value + text[m.end(1):], kind
    if kind == "nest" and numbers:
        m = rng.choice(numbers)
        depth = rng.choice([10, 70, 1000])
        return text[:m.start()] + "[" * depth + m.group(0) + "]" * depth + text[m.end():], kind
    if kind == "dup" and numbers:
        # A list grown long: thousands of copies of one element
        m = rng.choice(numbers)
        return text[:m.start()] + ", ".join([m.group(0)] * rng.choice([100, 5000])) + text[m.end():], kind
    data = bytearray(text.encode())
    if kind == "cut" and data:
        return data[:rng.randrange(len(data))].decode(errors="replace"), kind
    for _ in range(rng.randint(1, 8)):
        if data:
            data[rng.randrange(len(data))] = rng.randrange(256)
    return data.decode(errors="replace"), "bytes"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    parser.add_argument("--rounds", type=int, default=1, help="mutations per file")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--timeout", type=float, default=20.0)
    parser.add_argument("--keep", default="build/assetfuzz-failures")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    source = os.path.abspath(args.assets)
    files = sorted(os.path.relpath(os.path.join(root, name), source)
                   for root, _, names in os.walk(source) for name in names if name.endswith(".json"))
    work = tempfile.mkdtemp(prefix="driftwood-assetfuzz-")
    assets = os.path.join(work, "assets")
    shutil.copytree(source, assets)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    failures = 0
    runs = 0
    slowest = (0.0, "")
    for relative in files:
        shipped = open(os.path.join(source, relative), encoding="utf-8").read()
        # Scene files are played from their own start; everything else from the first island
        first = os.path.splitext(os.path.basename(relative))[0] if relative.startswith("scenes/") and \
            not relative.endswith("build.json") else "Level 0"
        for _ in range(args.rounds):
            text, kind = mutate(shipped, rng)
            with open(os.path.join(assets, relative), "w", encoding="utf-8", errors="replace") as out:
                out.write(text)
            data = os.path.join(work, "data")
            shutil.rmtree(data, ignore_errors=True)
            command = [args.binary, "--headless", "--frames", "30", "--assets", assets, "--data-dir", data,
                       "--first-scene", first]
            start = time.monotonic()
            try:
                run = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=args.timeout,
                                     env=env)
                took = time.monotonic() - start
                reason = None
                if run.returncode not in (0, 2):
                    reason = "exit %d" % run.returncode
                elif any(mark in run.stderr for mark in SANITIZER):
                    reason = "sanitizer: " + next(l for l in run.stderr.splitlines() if any(m in l for m in SANITIZER))
                elif run.returncode == 2 and len([l for l in run.stderr.splitlines() if l.strip()]) != 1:
                    reason = "exit 2 without exactly one error line: %r" % run.stderr.splitlines()[:3]
            except subprocess.TimeoutExpired:
                took = args.timeout
                reason = "hang: over %.0f s for 30 frames" % args.timeout
            runs += 1
            slowest = max(slowest, (took, relative))
            if reason:
                failures += 1
                kept = os.path.join(args.keep, "%03d-%s" % (failures, relative.replace("/", "_")))
                os.makedirs(args.keep, exist_ok=True)
                with open(kept, "w", encoding="utf-8", errors="replace") as out:
                    out.write(text)
                print("FAIL %s (%s): %s; kept as %s" % (relative, kind, reason[:300], kept), flush=True)
        with open(os.path.join(assets, relative), "w", encoding="utf-8") as out:
            out.write(shipped)
    shutil.rmtree(work, ignore_errors=True)
    print("assetfuzz seed %d: %d runs over %d files, slowest %.1f s (%s): %d failures"
          % (seed, runs, len(files), slowest[0], slowest[1], failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
