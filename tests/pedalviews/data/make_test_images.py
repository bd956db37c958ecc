#!/usr/bin/env python3
"""Writes the images the pedal-view tests embed: one small solid square per
knob and switch image the pedal faces name, each in its own colour, so a
test can tell from a rendered view which image a control drew. The colour
of a name is the first three bytes of its 32-bit FNV-1a hash (the tests
compute the same). Run from this folder; the output is committed.
"""
import struct
import zlib

NAMES = [
    "knob", "knob_large", "knob_large_white", "knob_large_yellow", "knob_medium", "knob_medium_orange",
    "knob_medium_white", "knob_medium_yellow", "knob_small", "knob_small_orange", "knob_small_organge_light",
    "knob_small_red", "knob_small_white", "knob_small_yellow",
    "switch_pedal_compressor_fastslow_fast", "switch_pedal_compressor_fastslow_slow",
    "switch_distp_tube", "switch_distp_clip",
]


def fnv1a(text):
    h = 0x811C9DC5
    for byte in text.encode():
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    return h


def write_solid_png(path, size, rgb):
    row = b"\x00" + bytes(rgb + (255,)) * size
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(row * size, 9)))
        f.write(chunk(b"IEND", b""))


for name in NAMES:
    h = fnv1a(name)
    rgb = (h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF)
    write_solid_png(f"{name}.png", 8, rgb)
    write_solid_png(f"{name}2x.png", 16, rgb)
