#!/usr/bin/env python3
"""Launch and quit times of the windowed game (build/release/driftwood), whole processes, in rounds.

Launch: from starting the process to its first frame, to the first frame that draws the island, and to
the first frame with the splash picture down. Quit: from the frame loop taking the quit (a SIGTERM sent
once the island is up, handled like closing the window) to the process's end, the save written first.
Each round is a fresh process on the same data folder (the first round makes the save). Sound is tried
two ways: SDL's default driver (ALSA and its hot-plug thread; on a machine without a sound card no
device opens) and the dummy driver (a device that opens and plays). Figures, not checks: medians
with the machine's load beside them.

    python3 bench/startup-times.py [--rounds N] [--cpus 2,3] [--window 540x960] [--game PATH ...]

With several --game programs (another build's driftwood, say) the rounds alternate between them too.

Without a display it runs itself under xvfb-run. The moments come from the game itself through
DRIFTWOOD_MARKS (a file it appends "name nanoseconds" lines to, on CLOCK_MONOTONIC).
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(ROOT, "build", "release", "driftwood")


def read_marks(path):
    marks = {}
    try:
        with open(path) as f:
            for line in f:
                name, _, value = line.strip().partition(" ")
                if value.isdigit():
                    marks[name] = int(value)
    except FileNotFoundError:
        pass
    return marks


def one_round(game_path, data, driver, window, cpus, settle):
    marks_file = os.path.join(data, "marks.txt")
    if os.path.exists(marks_file):
        os.remove(marks_file)
    env = dict(os.environ, DRIFTWOOD_MARKS=marks_file)
    if driver:
        env["SDL_AUDIODRIVER"] = driver
    else:
        env.pop("SDL_AUDIODRIVER", None)
    command = [game_path, "--data-dir", data, "--window", window]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    start = time.monotonic_ns()
    game = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    # Until the start-up picture is gone (a build without one: two seconds past the splash going down)
    def settled():
        marks = read_marks(marks_file)
        if "cover-gone" in marks:
            return True
        return "splash-down" in marks and time.monotonic_ns() - marks["splash-down"] > 2e9
    while not settled():
        if game.poll() is not None or time.monotonic() > deadline:
            game.kill()
            err = game.stderr.read().decode(errors="replace").strip().splitlines()[-3:]
            raise SystemExit("startup-times: the game never showed its island: " + " | ".join(err))
        time.sleep(0.002)
    time.sleep(settle)
    game.send_signal(signal.SIGTERM)
    game.wait()
    end = time.monotonic_ns()
    game.stderr.read()
    marks = read_marks(marks_file)
    ms = lambda ns: ns / 1e6
    return {
        "first frame": ms(marks["first-frame"] - start),
        "island frame": ms(marks["island-frame"] - start),
        "splash down": ms(marks["splash-down"] - start),
        "cover gone": ms(marks["cover-gone"] - start) if "cover-gone" in marks else float("nan"),
        "quit": ms(end - marks["quit"]),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--cpus", default="", help="taskset -c list to pin the game to, e.g. 2,3")
    parser.add_argument("--window", default="540x960")
    parser.add_argument("--settle", type=float, default=0.5, help="seconds of play before the quit")
    parser.add_argument("--game", action="append", help="the program to time (default build/release/driftwood)")
    args = parser.parse_args()
    games = [os.path.abspath(g) for g in (args.game or [GAME])]
    for game in games:
        if not os.path.exists(game):
            raise SystemExit(f"startup-times: no {game}: cmake --preset release && cmake --build build/release")
    if not os.environ.get("DISPLAY") and os.environ.get("SDL_VIDEODRIVER") != "offscreen":
        if not shutil.which("xvfb-run"):
            raise SystemExit("startup-times: no display and no xvfb-run (scripts/setup installs it)")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", sys.executable] + sys.argv)
    uptime = lambda: subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()
    print(f"startup-times: {args.rounds} rounds, window {args.window}, cpus {args.cpus or 'any'}; load: {uptime()}")
    data = tempfile.mkdtemp(prefix="driftwood-startup-")
    try:
        drivers = [("default driver", None), ("dummy driver", "dummy")]
        results = {(game, name): [] for game in games for name, _ in drivers}
        # Alternating rounds, so a change in the machine's load falls on each alike
        one_round(games[0], data, None, args.window, args.cpus, args.settle)
        for _ in range(args.rounds):
            for game in games:
                for name, driver in drivers:
                    results[(game, name)].append(one_round(game, data, driver, args.window, args.cpus, args.settle))
        for (game, name), rounds in results.items():
            if len(games) > 1 and name == drivers[0][0]:
                print(f"{game}:")
            medians = {key: statistics.median(r[key] for r in rounds) for key in rounds[0]}
            worst = max(r["quit"] for r in rounds)
            print(f"  sound through the {name}: launch to first frame {medians['first frame']:.1f} ms, "
                  f"to the island's first frame {medians['island frame']:.1f} ms, to the splash down "
                  f"{medians['splash down']:.1f} ms, to the start-up picture gone {medians['cover gone']:.1f} ms; quit {medians['quit']:.1f} ms (worst {worst:.1f}) (medians)")
    finally:
        shutil.rmtree(data, ignore_errors=True)
    print(f"load after: {uptime()}")


if __name__ == "__main__":
    main()
