#!/usr/bin/env python3
"""Paints the HUD pictures that are images rather than icons: the hand of the first-steps hint, the two
faces of the sound switch, the pause button and the pause panel's card and buttons, as PNG files under assets/sprites/images/; and the browser build's app icons
(web/icons/, web/favicon.ico) from the splash's palm island in its sea colour. Shapes are distance
functions in a unit square (y up), drawn 4x4 supersampled. Run it after changing a shape:
python3 tools/make_sprites.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "sprites", "images")
WEB = os.path.join(ROOT, "web")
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


def pause_bars(p):
    return min(box(p, (0.4, 0.5), (0.055, 0.19), 0.03), box(p, (0.6, 0.5), (0.055, 0.19), 0.03))


def paint(layers, size=SIZE, samples=SAMPLES):
    """layers: (distance function, (r, g, b, a)) drawn in order over a clear picture."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    p = ((x + (sx + 0.5) / samples) / size, 1.0 - (y + (sy + 0.5) / samples) / size)
                    cr = cg = cb = ca = 0.0
                    for shape, (lr, lg, lb, la) in layers:
                        if shape(p) <= 0.0:
                            cr, cg, cb = cr * (1 - la) + lr * la, cg * (1 - la) + lg * la, cb * (1 - la) + lb * la
                            ca = ca + la * (1 - ca)
                    r, g, b, a = r + cr, g + cg, b + cb, a + ca
            n = samples * samples
            row += bytes([round(r / n * 255), round(g / n * 255), round(b / n * 255), round(a / n * 255)])
        rows.append(bytes(row))
    return rows


def rounded_rect(width, height, radius, size=256, samples=SAMPLES):
    """A white rounded rectangle of `width` x `height` points with corners of `radius`, painted into a
    square picture as the UI stretches it back to those proportions (a sprite's picture is square), so
    the corners come out round on the pause panel's card and its wide buttons."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            inside = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = (x + (sx + 0.5) / samples) / size * width
                    py = (y + (sy + 0.5) / samples) / size * height
                    d = box((px, py), (width / 2.0, height / 2.0), (width / 2.0, height / 2.0), radius)
                    inside += d <= 0.0
            row += bytes([255, 255, 255, round(inside / (samples * samples) * 255)])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    header = struct.pack(">IIBBBBB", len(rows), len(rows), 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(rows), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    print("wrote", os.path.relpath(path, ROOT))


def write_png(path, rows):
    write(path, png(rows))


def write_ico(path, image):
    """One PNG picture in an icon file, as browsers read a favicon."""
    size = struct.unpack(">I", image[16:20])[0]
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), 6 + 16)
    write(path, struct.pack("<HHH", 0, 1, 1) + entry + image)


def ellipse(p, centre, radii):
    # Scaled distance: exact enough for the edge, which is all a fill reads
    x, y = (p[0] - centre[0]) / radii[0], (p[1] - centre[1]) / radii[1]
    return (math.hypot(x, y) - 1.0) * min(radii)


def turned(p, centre, degrees):
    a = -math.radians(degrees)
    dx, dy = p[0] - centre[0], p[1] - centre[1]
    return (centre[0] + dx * math.cos(a) - dy * math.sin(a), centre[1] + dx * math.sin(a) + dy * math.cos(a))


# The game's splash picture (its "splash" painter), in its own coordinates (y down), greys tinted by the
# splash sprite's colour; an icon shows the middle of it, where the palm island stands
SPLASH_TINT = (0x2a / 255, 0x9f / 255, 0xd6 / 255)
PALM_TOP = (0.49, 0.415)


def splash_layers(zoom_centre, zoom):
    def seen(shape):
        return lambda q: shape((zoom_centre[0] + (q[0] - 0.5) * zoom, zoom_centre[1] + (0.5 - q[1]) * zoom))

    def tint(grey):
        return (SPLASH_TINT[0] * grey, SPLASH_TINT[1] * grey, SPLASH_TINT[2] * grey, 1.0)

    leaves = [lambda p, t=t: ellipse(turned(p, PALM_TOP, t), (PALM_TOP[0] + 0.055, PALM_TOP[1]), (0.058, 0.014))
              for t in (-35.0, 15.0, 60.0, 150.0, 195.0)]
    layers = [(lambda p: -1.0, 1.0),
              (lambda p: math.hypot(p[0] - 0.62, p[1] - 0.4) - 0.06, 0.86),
              (lambda p: ellipse(p, (0.48, 0.565), (0.17, 0.05)), 0.5),
              (lambda p: (0.565 + 0.006 * math.sin(p[0] * 60.0)) - p[1], 0.74),
              (lambda p: capsule(p, (0.46, 0.56), (0.49, 0.42), 0.011), 0.4)] + [(leaf, 0.4) for leaf in leaves]
    return [(seen(shape), tint(grey)) for shape, grey in layers]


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
    write_png(os.path.join(OUT, "Pause.png"), paint([(back, BACK), (pause_bars, WHITE)]))
    # The pause panel's card (330 x 460 points) and its buttons (280 x 58)
    write_png(os.path.join(OUT, "PanelCard.png"), rounded_rect(330, 460, 22))
    write_png(os.path.join(OUT, "PanelButton.png"), rounded_rect(280, 58, 14))
    # App icons fill their square: a phone's launcher cuts its own shape out of the middle
    icon = splash_layers((0.5, 0.5), 0.44)
    for size in (192, 512):
        write_png(os.path.join(WEB, "icons", f"icon-{size}.png"), paint(icon, size, 2))
    write_ico(os.path.join(WEB, "favicon.ico"), png(paint(splash_layers((0.49, 0.47), 0.3), 32)))


if __name__ == "__main__":
    main()
