#!/usr/bin/env python3
"""Draws the widget's own icon glyphs: qt/glyphs/{sound,help}.png (32 by 16: the glyph and its
greyed twin side by side) and the doubled {sound,help}@2x.png. Shapes are described in the
16-pixel grid and filled with 8 by 8 samples a pixel, so both sizes come out smooth.

    scripts/make-glyphs.py            # rewrites the four files
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 8


def png(path, width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def inside_polygon(x, y, points):
    hit = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def on_arc(x, y, cx, cy, radius, thickness, start_deg, end_deg):
    d = math.hypot(x - cx, y - cy)
    if abs(d - radius) > thickness / 2:
        return False
    angle = math.degrees(math.atan2(cy - y, x - cx))
    return start_deg <= angle <= end_deg


def in_circle(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) <= radius


# Each glyph: a list of (colour, test(x, y) in the 16-pixel grid); later layers paint over.
SPEAKER = (40, 40, 48)
WAVE = (30, 110, 200)
SOUND = [
    (SPEAKER, lambda x, y: 2 <= x <= 5.5 and 5.5 <= y <= 10.5),
    (SPEAKER, lambda x, y: inside_polygon(x, y, [(5, 5.5), (9.5, 1.5), (9.5, 14.5), (5, 10.5)])),
    (WAVE, lambda x, y: on_arc(x, y, 9.5, 8, 3, 1.4, -55, 55)),
    (WAVE, lambda x, y: on_arc(x, y, 9.5, 8, 5.5, 1.4, -55, 55)),
]

DISC = (30, 100, 190)
MARK = (255, 255, 255)
HELP = [
    (DISC, lambda x, y: in_circle(x, y, 8, 8, 7.3)),
    (MARK, lambda x, y: on_arc(x, y, 8, 6, 2.4, 1.8, -90, 200)),
    (MARK, lambda x, y: 7.1 <= x <= 8.9 and 8.2 <= y <= 10.2),
    (MARK, lambda x, y: in_circle(x, y, 8, 12.2, 1.1)),
]


def render(layers, scale, grey):
    size = 16 * scale
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / scale
                    y = (py + (sy + 0.5) / SAMPLES) / scale
                    colour = None
                    for c, test in layers:
                        if test(x, y):
                            colour = c
                    if colour:
                        for k in range(3):
                            acc[k] += colour[k]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row += [0, 0, 0, 0]
                continue
            r, g, b = (acc[k] / n for k in range(3))
            alpha = n / (SAMPLES * SAMPLES)
            if grey:
                v = 0.3 * r + 0.59 * g + 0.11 * b
                r = g = b = 128 + (v - 128) * 0.35
                alpha *= 0.6
            row += [round(r), round(g), round(b), round(alpha * 255)]
        rows.append(row)
    return rows


def strip(layers, scale):
    normal = render(layers, scale, False)
    greyed = render(layers, scale, True)
    return [a + b for a, b in zip(normal, greyed)]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qt", "glyphs")
    os.makedirs(out, exist_ok=True)
    for name, layers in (("sound", SOUND), ("help", HELP)):
        for scale, suffix in ((1, ""), (2, "@2x")):
            path = os.path.join(out, f"{name}{suffix}.png")
            png(path, 32 * scale, 16 * scale, strip(layers, scale))
            print(os.path.normpath(path))


if __name__ == "__main__":
    sys.exit(main())
