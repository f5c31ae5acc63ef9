#!/usr/bin/env python3
"""Level 0's drawn frame against the general engine's plainer reference workload, in alternating rounds
on the same pinned cores, both timed from outside by the swap stamps of the peer folder's LD_PRELOAD
shim. Figures, not checks; the peer folder (its README says how to install and run the engine) is used
where it lies and nothing of it is copied here.

  python3 bench/peer-frame.py --peer ../shared/peers/godot [--cores 10-14] [--rounds 5] [--frames 600]
                              [--sizes 1280x720,540x960] [--only NAME,...] [--game build/release/driftwood]
                              [--assets DIR] [--bare DIR] [--before GAME --before-assets DIR --before-bare DIR]
                              [--out results.json]

Rows: the peer's GLES2 renderer at each size, and Level 0 at each size with the High and the Low
preset (--memory-mb 8000 and 2000), the render scale held at the preset's (--render-scale) and left
free to follow the frame times. Medians of the swap-to-swap times after the first ten frames, with the
machine's load before and after.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def start_xvfb():
    """Its own X server on a free display, stopped by its PID at the end."""
    for n in range(40, 80):
        if os.path.exists("/tmp/.X%d-lock" % n):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        if server.poll() is None:
            return server, ":%d" % n
    sys.exit("peer-frame: could not start Xvfb")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--peer", required=True, help="the peer folder (README.md, paired.py, swapstamp.c, workload/)")
    parser.add_argument("--cores", default="10-14")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--sizes", default="1280x720,540x960")
    parser.add_argument("--only", default="")
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "driftwood"))
    parser.add_argument("--assets", default="")
    parser.add_argument("--out", default="")
    parser.add_argument("--before", default="", help="an older build of the game to time beside (its own assets "
                                                     "with --before-assets), as it draws by itself")
    parser.add_argument("--before-assets", default="")
    parser.add_argument("--before-bare", default="", help="the older build's assets without some pieces, as --bare")
    parser.add_argument("--bare", default="", help="an assets folder whose Level 0 draws without some pieces "
                                                   "(say the sea and shadows): adds High rows drawn from it")
    args = parser.parse_args()
    peer = os.path.abspath(args.peer)
    for needed in ("paired.py", "swapstamp.c", "workload"):
        if not os.path.exists(os.path.join(peer, needed)):
            sys.exit("peer-frame: %s has no %s" % (peer, needed))
    if not shutil.which("godot3-runner"):
        sys.exit("peer-frame: no godot3-runner; install it as %s/README.md says" % peer)
    if not os.path.exists(args.game):
        sys.exit("peer-frame: no %s; build it with cmake --preset release && cmake --build build/release" % args.game)
    sys.path.insert(0, peer)
    import paired  # the peer folder's paired timer, used where it lies

    scratch = tempfile.mkdtemp(prefix="driftwood-peer-frame-")
    shim = os.path.join(scratch, "swapstamp.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim, os.path.join(peer, "swapstamp.c"), "-ldl"], check=True)
    paired.SWAPLIB = shim
    # As many software GL threads as pinned cores, for both programs
    threads = subprocess.run(["taskset", "-c", args.cores, "nproc"], capture_output=True, text=True, check=True).stdout.strip()
    pin = ["taskset", "-c", args.cores]
    server, display = start_xvfb()
    env = {"DISPLAY": display, "LP_NUM_THREADS": threads, "SDL_AUDIODRIVER": "dummy"}
    configs = []
    for size in args.sizes.split(","):
        width, height = size.split("x")
        configs.append({"name": "peer-gles2-%s" % size, "swap": True, "env": env, "cwd": peer, "frames": args.frames,
                        "cmd": pin + ["godot3-runner", "--path", "workload", "--audio-driver", "Dummy", "--fixed-fps", "60",
                                      "--no-vsync", "--frames=%d" % args.frames, "--video-driver", "GLES2",
                                      "--resolution", size]})
        for preset, memory, scale in (("high", 8000, "1"), ("low", 2000, "0.7")):
            for mode in ("fixed", "free"):
                data = os.path.join(scratch, "data-%s-%s-%s" % (size, preset, mode))
                cmd = pin + [args.game, "--window", size, "--uncapped", "--frames", str(args.frames), "--memory-mb",
                             str(memory), "--data-dir", data]
                if args.assets:
                    cmd += ["--assets", args.assets]
                if mode == "fixed":
                    cmd += ["--render-scale", scale]
                configs.append({"name": "level0-%s-%s-%s" % (preset, mode, size), "swap": True, "env": env,
                                "fresh": data, "frames": args.frames, "cmd": cmd})
        if args.before:
            for preset, memory in (("high", 8000), ("low", 2000)):
                data = os.path.join(scratch, "data-%s-before-%s" % (size, preset))
                cmd = pin + [args.before, "--window", size, "--uncapped", "--frames", str(args.frames), "--memory-mb",
                             str(memory), "--data-dir", data]
                if args.before_assets:
                    cmd += ["--assets", args.before_assets]
                configs.append({"name": "before-%s-%s" % (preset, size), "swap": True, "env": env, "fresh": data,
                                "frames": args.frames, "cmd": cmd})
            if args.before_bare:
                data = os.path.join(scratch, "data-%s-before-bare" % size)
                configs.append({"name": "before-high-%s-bare" % size, "swap": True, "env": env, "fresh": data,
                                "frames": args.frames,
                                "cmd": pin + [args.before, "--window", size, "--uncapped", "--frames", str(args.frames),
                                              "--memory-mb", "8000", "--data-dir", data, "--assets", args.before_bare]})
        if args.bare:
            data = os.path.join(scratch, "data-%s-bare" % size)
            configs.append({"name": "level0-high-fixed-%s-bare" % size, "swap": True, "env": env, "fresh": data,
                            "frames": args.frames,
                            "cmd": pin + [args.game, "--window", size, "--uncapped", "--frames", str(args.frames),
                                          "--memory-mb", "8000", "--data-dir", data, "--assets", args.bare,
                                          "--render-scale", "1"]})
    if args.only:
        wanted = args.only.split(",")
        configs = [c for c in configs if any(w in c["name"] for w in wanted)]
    print("peer-frame: cores %s (%s GL threads), %d rounds of %d frames; uptime: %s" %
          (args.cores, threads, args.rounds, args.frames, subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()))
    try:
        summary = paired.main_run(configs, args.rounds, "Level 0 against the peer's GLES2 workload", args.out or None, scratch)
    finally:
        server.terminate()
        server.wait()
    print("uptime after: %s" % subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print("\nswap-to-swap median frame (ms):")
    for name, row in summary.items():
        print("  %-34s %6.2f ms  (cpu per frame %.2f ms, peak RSS %.0f MB)" %
              (name, row.get("swap_median_ms", float("nan")), row.get("cpu_per_frame_ms", float("nan")),
               row.get("peak_rss_mb", float("nan"))))
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
