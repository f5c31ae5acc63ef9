#!/usr/bin/env python3
"""Saves under power loss: plays the game headless with --autoplay on one data folder and ends run
after run with SIGKILL at random moments: mid-play, during the save a normal quit makes (SIGTERM,
then SIGKILL a few milliseconds later) and right as an island's scenes load. After every kill it
checks progress.db: SQLite's integrity check passes, every key the game saves is there with a valid
value, and the progress is never older than the last completed save. Each next start must continue
from that store without an error line about it. Some runs quit normally: those are the completed saves.

  tools/killtest/killtest.py --binary build/release/driftwood --kills 1000
Prints one line per bad store and a summary; exit 1 when any store was bad.
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

INT_KEYS = ["MaxWoodConverterLevel", "MaxStoneConverterLevel", "WoodConverterLevel", "StoneConverterLevel",
            "currentLevel", "levelProgress", "BackpackLevel", "AxeToolsLevel", "PickaxeToolsLevel",
            "currentColor", "soundOn"]
# Upgrades are never undone: a store behind on any of these has lost a save
MONOTONE = ["MaxWoodConverterLevel", "MaxStoneConverterLevel", "BackpackLevel", "AxeToolsLevel", "PickaxeToolsLevel"]
LOAD_MARK = "load all scenes working"


def read_store(path):
    """The store's rows, or a reason it is bad. A missing file is no store yet."""
    if not os.path.exists(path):
        return None, None
    try:
        db = sqlite3.connect("file:" + path + "?mode=ro", uri=True, timeout=5)
        try:
            check = db.execute("PRAGMA integrity_check").fetchall()
            if check != [("ok",)]:
                return None, "integrity check: %r" % (check[:3],)
            # Killed between opening a new store and making its table: the game takes such a file as
            # an empty store, and so does this check (a completed save before it still counts as lost)
            has_table = db.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").fetchone()
            rows = {key: (value, kind) for key, value, kind in
                    db.execute("SELECT key, value, typeof(value) FROM prefs").fetchall()} if has_table else {}
        finally:
            db.close()
    except sqlite3.Error as error:
        return None, "unreadable: %s" % error
    return rows, None


def check_values(rows):
    """Why the rows are not a valid save, or None. An empty store (killed before its first save) is valid."""
    if not rows:
        return None
    for key in INT_KEYS:
        if key not in rows:
            return "key %s missing" % key
        value, kind = rows[key]
        if kind != "integer":
            return "key %s holds %s %r" % (key, kind, value)
        if key == "soundOn" and value not in (0, 1):
            return "soundOn is %r" % value
        if value < 0:
            return "key %s is %r" % (key, value)
    skins = rows.get("skinList")
    if skins is None or skins[1] != "text" or not skins[0].startswith("[") or not skins[0].endswith("]"):
        return "skinList is %r" % (skins,)
    if any(flag not in ("true", "false") for flag in skins[0][1:-1].split(",")):
        return "skinList is %r" % (skins[0],)
    return None


def progress(rows):
    return (rows["currentLevel"][0], rows["levelProgress"][0]) if rows else (-1, -1)


def older_than(rows, saved):
    """Why `rows` hold less than the completed save `saved`, or None."""
    if not saved:
        return None
    if not rows:
        return "the store is empty after a completed save"
    if progress(rows) < progress(saved):
        return "island/chain %r is before the saved %r" % (progress(rows), progress(saved))
    for key in MONOTONE:
        if rows[key][0] < saved[key][0]:
            return "%s %r is below the saved %r" % (key, rows[key][0], saved[key][0])
    return None


class Run:
    """One start of the game; watches its output for the island-load line and its first frames."""

    def __init__(self, binary, data, frames):
        command = [binary, "--headless", "--autoplay", "--data-dir", data]
        if frames:
            command += ["--frames", str(frames)]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.loads = 0
        self.started = threading.Event()
        self.boot_load_seen = threading.Event()
        self.load_seen = threading.Event()
        self.errors = []
        threading.Thread(target=self._watch_out, daemon=True).start()
        self.err_thread = threading.Thread(target=self._watch_err, daemon=True)
        self.err_thread.start()

    def _watch_out(self):
        for line in self.process.stdout:
            if "Data loaded" in line:
                self.started.set()
            if LOAD_MARK in line:
                self.loads += 1
                # The boot's own scene load is the first; the ones after it are island swaps
                (self.load_seen if self.loads >= 2 else self.boot_load_seen).set()

    def _watch_err(self):
        for line in self.process.stderr:
            self.errors.append(line.rstrip("\n"))

    def kill(self, sig=signal.SIGKILL):
        if self.process.poll() is None:
            self.process.send_signal(sig)

    def wait(self):
        code = self.process.wait()
        self.err_thread.join(timeout=5)
        return code


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--kills", type=int, default=50)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--quick", action="store_true",
                        help="short runs for CI: level-load kills at the boot's load only, quits within 1500 frames")
    args = parser.parse_args()
    max_seconds = 0.5 if args.quick else 1.5
    max_quit_frames = 1500 if args.quick else 9000
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    data = tempfile.mkdtemp(prefix="driftwood-killtest-")
    store = os.path.join(data, "progress.db")
    saved = None
    bad = 0
    kills = {"play": 0, "save": 0, "load": 0}
    saves = 0
    runs = 0
    while sum(kills.values()) < args.kills:
        runs += 1
        # One run in five quits by itself after up to 9000 frames (past an island end): its save is then complete
        quits = rng.random() < 0.2
        run = Run(args.binary, data, rng.randint(60, max_quit_frames) if quits else None)
        kind = None
        if quits:
            pass
        else:
            kind = rng.choice(["play", "play", "save", "load"])
            if kind == "play":
                time.sleep(rng.uniform(0.0, max_seconds))
                run.kill()
            elif kind == "save":
                # A normal quit saves: kill it while that save is being written
                run.started.wait(timeout=30)
                time.sleep(rng.uniform(0.0, max_seconds))
                run.kill(signal.SIGTERM)
                time.sleep(rng.uniform(0.0, 0.02))
                run.kill()
            else:
                # The scene load at a start, or the swap at an island's end
                island_swap = not args.quick and rng.random() < 0.5
                if not (run.load_seen if island_swap else run.boot_load_seen).wait(timeout=120):
                    kind = "play"
                time.sleep(rng.uniform(0.0, 0.05))
                run.kill()
        code = run.wait()
        rows, reason = read_store(store)
        if reason is None:
            reason = check_values(rows)
        if reason is None:
            reason = older_than(rows, saved)
        # The start after a kill must read the store as it is, with no complaint about it
        if reason is None and run.errors:
            reason = "error lines: %s" % run.errors[:2]
        if reason is None and quits and code != 0:
            reason = "a normal quit exited %d" % code
        if reason is not None:
            bad += 1
            print("bad store after run %d (%s): %s" % (runs, kind or "quit", reason), flush=True)
            # Go on from what is there, so one fault is not counted over and over
            saved = rows if rows and check_values(rows) is None else None
            continue
        if quits:
            saved = rows
            saves += 1
        elif code != -signal.SIGKILL and kind == "save":
            # The quit won the race and finished its save before the kill came
            saved = rows
            saves += 1
        else:
            kills[kind] += 1
    print("killtest seed %d: %d kills (%d mid-play, %d during a save, %d during an island load), "
          "%d completed saves, last progress island %d chain %d: %d bad stores"
          % (seed, sum(kills.values()), kills["play"], kills["save"], kills["load"], saves,
             progress(saved)[0], progress(saved)[1], bad), flush=True)
    subprocess.run(["rm", "-rf", data])
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
