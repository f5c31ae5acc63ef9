#!/usr/bin/env python3
"""Paints the HUD pictures that are images rather than icons: the hand of the first-steps hint and the two
faces of the sound switch, as PNG files under assets/sprites/images/. Shapes are distance functions in a
unit square (y up), drawn 4x4 supersampled. Run it after changing a shape: python3 tools/make_sprites.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "sprites", "images")
SIZE = 128
SAMPLES = 4


def capsule(p, a, b, r):
    ax, ay = p[0] - a[0], p[1] - a[1]
    bx, by = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, (ax * bx + ay * by) / (bx * bx + by * by)))
    return math.hypot(ax - bx * t, ay - by * t) - r


def box(p, centre, half, r=0.0):
    dx = abs(p[0] - centre[0]) - half[0] + r
    dy = abs(p[1] - centre[1]) - half[1] + r
    return math.hypot(max(dx, 0.0), max(dy, 0.0)) + min(max(dx, dy), 0.0) - r


def disc(p, centre, r):
    return math.hypot(p[0] - centre[0], p[1] - centre[1]) - r


def hand(p):
    return min(box(p, (0.56, 0.33), (0.2, 0.17), 0.09),
               capsule(p, (0.43, 0.42), (0.43, 0.86), 0.072),
               capsule(p, (0.55, 0.47), (0.57, 0.56), 0.062),
               capsule(p, (0.66, 0.45), (0.68, 0.53), 0.058),
               capsule(p, (0.76, 0.41), (0.77, 0.48), 0.052),
               capsule(p, (0.38, 0.27), (0.25, 0.42), 0.06))


def speaker(p):
    body = box(p, (0.3, 0.5), (0.08, 0.1), 0.02)
    # The cone widens from the body to the mouth
    t = (p[0] - 0.36) / 0.2
    half = 0.1 + 0.15 * max(0.0, min(1.0, t))
    cone = max(abs(p[1] - 0.5) - half, 0.36 - p[0], p[0] - 0.56)
    return min(body, cone)


def waves(p):
    d = 1.0
    for radius in (0.2, 0.32):
        ring = abs(math.hypot(p[0] - 0.5, p[1] - 0.5) - radius) - 0.028
        angle = abs(math.atan2(p[1] - 0.5, p[0] - 0.5))
        d = min(d, max(ring, (angle - 0.8) * 0.3))
    return d


def cross(p):
    return min(capsule(p, (0.64, 0.38), (0.86, 0.62), 0.04), capsule(p, (0.64, 0.62), (0.86, 0.38), 0.04))


def paint(layers):
    """layers: (distance function, (r, g, b, a)) drawn in order over a clear picture."""
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    p = ((x + (sx + 0.5) / SAMPLES) / SIZE, 1.0 - (y + (sy + 0.5) / SAMPLES) / SIZE)
                    cr = cg = cb = ca = 0.0
                    for shape, (lr, lg, lb, la) in layers:
                        if shape(p) <= 0.0:
                            cr, cg, cb = cr * (1 - la) + lr * la, cg * (1 - la) + lg * la, cb * (1 - la) + lb * la
                            ca = ca + la * (1 - ca)
                    r, g, b, a = r + cr, g + cg, b + cb, a + ca
            n = SAMPLES * SAMPLES
            row += bytes([round(r / n * 255), round(g / n * 255), round(b / n * 255), round(a / n * 255)])
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(rows), 9)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    print("wrote", os.path.relpath(path, ROOT))


def grown(shape, by):
    return lambda p: shape(p) - by


# Greys only, as every sprite: a sprite's colour tints the picture
OUTLINE = (0.2, 0.2, 0.2, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)
BACK = (0.2, 0.2, 0.2, 0.55)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "Hand.png"), paint([(grown(hand, 0.03), OUTLINE), (hand, WHITE)]))
    back = lambda p: disc(p, (0.5, 0.5), 0.48)
    write_png(os.path.join(OUT, "SoundOn.png"), paint([(back, BACK), (speaker, WHITE), (waves, WHITE)]))
    write_png(os.path.join(OUT, "SoundOff.png"), paint([(back, BACK), (speaker, WHITE), (cross, WHITE)]))


if __name__ == "__main__":
    main()
