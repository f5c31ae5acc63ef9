#!/usr/bin/env python3
"""Plays the islands with the play bot in a real window and lays frames of all ten side by side.

One command, from the repository root:

    python3 tools/contact_sheet.py [--out build/contact-sheet.png] [--keep FOLDER]

It builds the release game, plays each island of the list below under xvfb-run with --autoplay,
--uncapped and a fixed seed (so every run shows the same moments), saves the listed frames with
--screenshot and writes one PNG of them, four across, each with its number in the corner. The
sheet is for looking at, not for the repository: it goes to build/ unless --out says otherwise.
Needs only python3 and what ./scripts/setup installs (xvfb for xvfb-run).
"""
import argparse
import os
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAME = os.path.join(ROOT, "build", "release", "driftwood")
WIDTH, HEIGHT = 540, 960
# A player in the sample that sees no interstitials on the first two islands
INSTALL_ID = "0" * 32
# --frames counts the loop's turns, and frames under a covering ad take a turn without a frame number:
# the last shot needs room for a few ads before the run stops
SPARE_FRAMES = 400

# (island scene, frame, what the frame shows); frames of one island come from one run of the bot
SHOTS = [
    ("Level 0", 120, "start: the first island with its name, the first trees and the first chop"),
    ("Level 0", 400, "a stand filling: a log flies to the dock's stand, its ring at 4/5; the gift drifts in"),
    ("Level 0", 555, "chopping among the trees, +1 over each hit"),
    ("Level 0", 900, "stacking: ten logs on the back, the backpack at MAX, stumps where the trees stood"),
    ("Level 0", 1440, "the sawmill fed: a log on its bed, its stand at 1/10, the broken dock beyond"),
    ("Level 0", 3600, "a completion: the axe kiosk done, its burst, the camera on the next goal"),
    ("Level 1", 600, "the second island: breaking rocks; the gift box across the water"),
    ("Level 1", 1890, "the smelter working: ingots out beside the player"),
    ("Level 1", 5220, "a lock opened: the rope bridge now spans to the next island"),
    ("Level 2", 600, "the third island: a stack of logs carried to a stand"),
    ("Level 3", 900, "the fourth island: a stand's ring two-thirds full, the gift box near"),
    ("Level 4", 750, "the fifth island: a stand half full, its ring filling as the logs land"),
    ("Level 5", 900, "the sixth island at sunset: the smelter comes first, rocks on the back"),
    ("Level 6", 1500, "the seventh, amber islets: rust-leaved trees, the sawmill at work"),
    ("Level 7", 1200, "the eighth, a misty spit: pale sand, fog close in, a dock wanting logs"),
    ("Level 8", 900, "the ninth, black sand under an ember sky, the smelter being built"),
    ("Level 9", 1200, "the tenth, an atoll at twilight: the first dock on the southern shore"),
]

# The levels of machines, backpack and tools a player has when each island starts, played from the first
# (what a run of --autoplay leaves in the store), so the bot plays each island as it comes in a real run
LEVELS_AT_START = {
    1: {"MaxWoodConverterLevel": 2, "WoodConverterLevel": 1, "AxeToolsLevel": 2},
    2: {"MaxWoodConverterLevel": 2, "MaxStoneConverterLevel": 2, "WoodConverterLevel": 1, "StoneConverterLevel": 2,
        "BackpackLevel": 1, "AxeToolsLevel": 2, "PickaxeToolsLevel": 2},
    3: {"MaxWoodConverterLevel": 3, "MaxStoneConverterLevel": 2, "WoodConverterLevel": 1, "StoneConverterLevel": 2,
        "BackpackLevel": 1, "AxeToolsLevel": 3, "PickaxeToolsLevel": 2},
    4: {"MaxWoodConverterLevel": 3, "MaxStoneConverterLevel": 2, "WoodConverterLevel": 1, "StoneConverterLevel": 1,
        "BackpackLevel": 2, "AxeToolsLevel": 3, "PickaxeToolsLevel": 3},
    5: {"MaxWoodConverterLevel": 4, "MaxStoneConverterLevel": 2, "WoodConverterLevel": 1, "StoneConverterLevel": 1,
        "BackpackLevel": 3, "AxeToolsLevel": 4, "PickaxeToolsLevel": 3},
    6: {"MaxWoodConverterLevel": 4, "MaxStoneConverterLevel": 3, "WoodConverterLevel": 1, "StoneConverterLevel": 1,
        "BackpackLevel": 4, "AxeToolsLevel": 4, "PickaxeToolsLevel": 3},
    7: {"MaxWoodConverterLevel": 4, "MaxStoneConverterLevel": 3, "WoodConverterLevel": 1, "StoneConverterLevel": 1,
        "BackpackLevel": 5, "AxeToolsLevel": 5, "PickaxeToolsLevel": 4},
    8: {"MaxWoodConverterLevel": 5, "MaxStoneConverterLevel": 3, "WoodConverterLevel": 1, "StoneConverterLevel": 1,
        "BackpackLevel": 6, "AxeToolsLevel": 6, "PickaxeToolsLevel": 5},
    9: {"MaxWoodConverterLevel": 5, "MaxStoneConverterLevel": 4, "WoodConverterLevel": 1, "StoneConverterLevel": 1,
        "BackpackLevel": 7, "AxeToolsLevel": 7, "PickaxeToolsLevel": 6},
}


def read_png(path):
    """Pixels of an 8-bit, non-interlaced RGB or RGBA PNG as rows of RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA PNGs without interlacing are read" % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 4:
            line = bytearray(v for i, v in enumerate(line) if i % 4 != 3)
        rows.append(line)
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


# Digits as 3x5 blocks, for the number in each shot's corner
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def stamp(rows, x0, y0, number, cell=4):
    text = str(number)
    wide = len(text) * 4 * cell + cell
    for y in range(y0, y0 + 7 * cell):
        for x in range(x0, x0 + wide):
            rows[y][x * 3:x * 3 + 3] = b"\x20\x20\x20"
    for k, ch in enumerate(text):
        bits = DIGITS[int(ch)]
        for j in range(5):
            for i in range(3):
                if bits[j * 3 + i] == "1":
                    for y in range(cell):
                        for x in range(cell):
                            px = x0 + cell + (k * 4 + i) * cell + x
                            rows[y0 + cell + j * cell + y][px * 3:px * 3 + 3] = b"\xff\xff\xff"


def half(width, height, rows):
    """The picture at half its size, each pixel the mean of a 2x2 block."""
    out = []
    for y in range(0, height - 1, 2):
        a, b = rows[y], rows[y + 1]
        line = bytearray((width // 2) * 3)
        for x in range(width // 2):
            for c in range(3):
                i = x * 6 + c
                line[x * 3 + c] = (a[i] + a[i + 3] + b[i] + b[i + 3] + 2) >> 2
        out.append(line)
    return width // 2, height // 2, out


def start_on(island, data, env):
    """A data folder whose saved progress stands at the start of island number `island`."""
    if island == 0:
        return
    # The game makes its own store; the level number and the levels the islands before leave are changed
    # in it, as finished islands would
    subprocess.run([GAME, "--headless", "--frames", "2", "--data-dir", data], check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    store = sqlite3.connect(os.path.join(data, "progress.db"))
    with store:
        store.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES('currentLevel', ?)", (island,))
        store.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES('levelProgress', 0)")
        for key, value in LEVELS_AT_START.get(island, {}).items():
            store.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?)", (key, value))
    store.close()


def play(scene, frames, folder, jobs_env):
    """One run of the bot on an island; returns the shot files by frame."""
    data = tempfile.mkdtemp(prefix="sheet-data-", dir=folder)
    # Every run is the same player: the install id decides the A/B samples, and with them whether an
    # interstitial covers the first islands, which would move every later moment
    with open(os.path.join(data, "install-id"), "w") as f:
        f.write(INSTALL_ID + "\n")
    start_on(int(scene.split()[-1]), data, jobs_env)
    files = {f: os.path.join(folder, "%s-%05d.png" % (scene.replace(" ", ""), f)) for f in frames}
    command = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (WIDTH + 60, HEIGHT + 60), GAME, "--autoplay",
               "--uncapped", "--seed", "1", "--window", "%dx%d" % (WIDTH, HEIGHT), "--data-dir", data,
               "--frames", str(max(frames) + SPARE_FRAMES)]
    for f in frames:
        command += ["--screenshot", "%d:%s" % (f, files[f])]
    log = os.path.join(folder, scene.replace(" ", "") + ".log")
    with open(log, "w") as out:
        result = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, env=jobs_env)
    if result.returncode != 0:
        raise SystemExit("%s: the game ended with code %d (see %s)" % (scene, result.returncode, log))
    missing = [f for f in frames if not os.path.isfile(files[f])]
    if missing:
        raise SystemExit("%s: no screenshot of frame(s) %s (see %s)" % (scene, missing, log))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "contact-sheet.png"))
    parser.add_argument("--keep", help="folder to keep the single shots and logs in")
    args = parser.parse_args()
    jobs = os.environ.get("DRIFTWOOD_JOBS", "3")
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "build/release", "-j", jobs, "--target", "driftwood"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    folder = args.keep or tempfile.mkdtemp(prefix="contact-sheet-")
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "2"))
    scenes = []
    for scene, _, _ in SHOTS:
        if scene not in scenes:
            scenes.append(scene)
    with ThreadPoolExecutor(max_workers=max(1, int(jobs))) as pool:
        runs = {s: pool.submit(play, s, [f for sc, f, _ in SHOTS if sc == s], folder, env) for s in scenes}
        files = {s: r.result() for s, r in runs.items()}

    columns, gap = 4, 6
    tile_w, tile_h = WIDTH // 2, HEIGHT // 2
    count_rows = (len(SHOTS) + columns - 1) // columns
    sheet_w = columns * tile_w + (columns + 1) * gap
    sheet_h = count_rows * tile_h + (count_rows + 1) * gap
    sheet = [bytearray(b"\x18\x18\x18" * sheet_w) for _ in range(sheet_h)]
    for n, (scene, frame, what) in enumerate(SHOTS):
        width, height, rows = read_png(files[scene][frame])
        width, height, rows = half(width, height, rows)
        x0 = gap + (n % columns) * (tile_w + gap)
        y0 = gap + (n // columns) * (tile_h + gap)
        for y in range(min(height, tile_h)):
            sheet[y0 + y][x0 * 3:(x0 + min(width, tile_w)) * 3] = rows[y][:min(width, tile_w) * 3]
        stamp(sheet, x0 + 4, y0 + 4, n + 1)
        print("%2d  %s frame %d: %s" % (n + 1, scene, frame, what))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    write_png(args.out, sheet_w, sheet_h, sheet)
    print("wrote %s (%d shots)" % (args.out, len(SHOTS)))


if __name__ == "__main__":
    sys.exit(main())
