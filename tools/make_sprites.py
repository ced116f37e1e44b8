#!/usr/bin/env python3
"""Draws the UI sprites (coin and gem icons, joystick ring and knob, highlight ring, spark) as PNG files in assets/sprites.

Plain Python (zlib only), supersampled for smooth edges:
    python3 tools/make_sprites.py
"""
import math
import os
import struct
import zlib

SIZE = 128
SS = 4  # samples per pixel along each axis


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(shade):
    """shade(x, y) -> (r, g, b, a) in 0..1 for x, y in -1..1 (y up)."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SS) / SIZE) * 2
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += [round(min(max(c, 0), 1) * 255) for c in rgb] + [round(a * 255)]
        rows.append(row)
    return rows


def coin(x, y):
    d = math.hypot(x, y)
    if d > 0.94:
        return (0, 0, 0, 0)
    light = 0.5 + 0.5 * (-x * 0.5 + y * 0.7) / max(d, 1e-3) * min(d, 1)
    if d > 0.80:  # rim
        return (0.86 + 0.1 * light, 0.58 + 0.1 * light, 0.10, 1)
    if d > 0.72:  # groove
        return (0.80, 0.52, 0.08, 1)
    # face, with a raised star-like diamond mark
    r, g, b = 1.0, 0.80 + 0.08 * light, 0.22
    if abs(x) + abs(y) < 0.42:
        r, g, b = 1.0, 0.90, 0.45
    if math.hypot(x + 0.3, y - 0.35) < 0.12:
        r, g, b = 1.0, 0.97, 0.80  # glint
    return (r, g, b, 1)


def gem(x, y):
    # A cut gem: table at the top, crown facets, pointed pavilion.
    top, girdle, bottom = 0.62, 0.22, -0.9
    half_top, half_girdle = 0.42, 0.86
    if y > top or y < bottom:
        return (0, 0, 0, 0)
    if y >= girdle:
        t = (y - girdle) / (top - girdle)
        half = half_girdle + (half_top - half_girdle) * t
    else:
        t = (girdle - y) / (girdle - bottom)
        half = half_girdle * (1 - t)
    if abs(x) > half:
        return (0, 0, 0, 0)
    base = (0.30, 0.86, 1.0)
    if y >= girdle:
        if abs(x) < half_top * 0.55 and y > girdle + 0.12:
            k = 1.18  # table
        else:
            k = 1.0 if x < 0 else 0.82
    else:
        k = 0.92 if x < -0.1 else (0.70 if x > 0.1 else 0.8)
        if abs(x) < 0.12 * (1 - t):
            k = 0.95
    if abs(y - girdle) < 0.03:
        k = 0.6
    c = tuple(min(1.0, v * k) for v in base)
    return (c[0], c[1], c[2], 1)


def ring(x, y):
    # The joystick's base: a soft disc with a brighter rim (tinted by the UI image's colour).
    d = math.hypot(x, y)
    if d > 0.97:
        return (0, 0, 0, 0)
    if d > 0.86:
        return (1, 1, 1, 1)
    return (1, 1, 1, 0.45)


def highlight(x, y):
    # A thin bright ring that marks a button to press (tinted by the UI image's colour).
    d = math.hypot(x, y)
    if 0.80 < d < 0.97:
        return (1, 1, 1, 1)
    return (0, 0, 0, 0)


def knob(x, y):
    d = math.hypot(x, y)
    if d > 0.95:
        return (0, 0, 0, 0)
    shade = 1.0 - 0.12 * max(0.0, d - 0.5)
    return (shade, shade, shade, 1)


def spark(x, y):
    # A four-pointed star with a soft glow, for the burst of a finished construction (tinted).
    ax, ay = abs(x), abs(y)
    star = ax ** 0.5 + ay ** 0.5  # the star's edge is where this reaches 1 (a concave diamond)
    if star <= 0.95:
        return (1, 1, 1, 1)
    glow = max(0.0, 1.0 - math.hypot(x, y) / 0.6)
    return (1, 1, 1, 0.7 * glow * glow)


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "coin.png"), render(coin))
    write_png(os.path.join(out, "gem.png"), render(gem))
    write_png(os.path.join(out, "joystick_ring.png"), render(ring))
    write_png(os.path.join(out, "joystick_knob.png"), render(knob))
    write_png(os.path.join(out, "ring.png"), render(highlight))
    write_png(os.path.join(out, "spark.png"), render(spark))


if __name__ == "__main__":
    main()
