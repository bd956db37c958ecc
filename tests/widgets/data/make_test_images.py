#!/usr/bin/env python3
"""Writes the small images the widget tests and benchmarks embed.

Each image is written at single density (NAME.png) and at double density
(NAME2x.png, twice the width and height). Run from this folder; the output
is committed, so the build needs no Python.
"""
import struct
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def both_densities(name, width, height, pixel_at_unit):
    """pixel_at_unit(u, v) gets a single-density pixel's centre; the double
    image repeats each pixel twice in both directions, so that it covers
    exactly what the single one covers."""
    for factor, suffix in ((1, ""), (2, "2x")):
        write_png(f"{name}{suffix}.png", width * factor, height * factor,
                  lambda x, y: pixel_at_unit(x // factor + 0.5, y // factor + 0.5))


CLEAR = (0, 0, 0, 0)


def solid(colour):
    return lambda u, v: colour


def pointer(size):
    # A pointer bar from the top edge towards the middle, nothing else.
    def pixel(u, v):
        return (255, 0, 0, 255) if abs(u - size / 2) < 1.5 and v < size * 0.4 else CLEAR
    return pixel


def knob(size):
    # A grey disc with a white pointer, pointing up.
    def pixel(u, v):
        dx, dy = u - size / 2, v - size / 2
        if abs(dx) < size * 0.04 and dy < 0 and dx * dx + dy * dy < (size * 0.45) ** 2:
            return (255, 255, 255, 255)
        if dx * dx + dy * dy < (size * 0.45) ** 2:
            return (90, 90, 96, 255)
        return CLEAR
    return pixel


def arrow(colour, pointing_left):
    def pixel(u, v):
        dy = abs(v - 21.5)
        dx = (u - 10) if pointing_left else (18 - u)
        return colour if 0 <= dx and dy < dx * 0.8 and dx < 8 else CLEAR
    return pixel


both_densities("wtest_pointer", 20, 20, pointer(20))
both_densities("wtest_block", 12, 8, solid((0, 255, 0, 255)))
both_densities("wtest_knob", 70, 70, knob(70))
both_densities("wtest_switch", 123, 23, solid((40, 40, 48, 255)))
both_densities("wtest_pos0", 4, 4, solid((255, 0, 0, 255)))
both_densities("wtest_pos1", 4, 4, solid((0, 255, 0, 255)))
both_densities("wtest_pos2", 4, 4, solid((0, 0, 255, 255)))
both_densities("wtest_on", 6, 6, solid((255, 255, 255, 255)))
both_densities("wtest_off", 6, 6, solid((0, 0, 255, 255)))
for piece in ("N", "W", "E", "S", "NW", "NE", "SW", "SE"):
    both_densities(f"shadow_{piece}", 10, 10, solid((0, 0, 0, 96)))
both_densities("btn_modelpicker_prev", 28, 43, arrow((10, 15, 21, 255), True))
both_densities("btn_modelpicker_next", 28, 43, arrow((10, 15, 21, 255), False))
both_densities("btn_modelpicker_prev_light", 28, 43, arrow((250, 250, 250, 255), True))
both_densities("btn_modelpicker_next_light", 28, 43, arrow((250, 250, 250, 255), False))
