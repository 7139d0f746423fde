#!/usr/bin/env python3
"""Writes seeds/font/triangle.ttf: the smallest TrueType font FreeType opens as an outline
font, two glyphs (the missing-glyph box and a triangle for "A" and "g"), so the font fuzzer
starts from a real face without a large file in the repository."""
import os
import struct

UNITS = 1000


def glyph(contours):
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    out = struct.pack('>hhhhh', len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack('>H', end)
    out += struct.pack('>H', 0)  # no instructions
    out += bytes([0x01] * len(points))  # on-curve, 16-bit coordinates
    last = 0
    for x in xs:
        out += struct.pack('>h', x - last)
        last = x
    last = 0
    for y in ys:
        out += struct.pack('>h', y - last)
        last = y
    return out + b'\0' * (-len(out) % 4)


glyphs = [glyph([[(50, 0), (50, 700), (450, 700), (450, 0)]]),
          glyph([[(0, 0), (300, 700), (600, 0)]])]
glyf = b''.join(glyphs)
offsets = [0]
for g in glyphs:
    offsets.append(offsets[-1] + len(g))
loca = b''.join(struct.pack('>I', o) for o in offsets)

head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, UNITS,
                   0, 0, 0, 0, 600, 700, 0, 8, 2, 1, 0)
hhea = struct.pack('>IhhhHhhhhhhhhhhhH', 0x00010000, 800, -200, 90, 600, 0, 0, 600, 1, 0,
                   0, 0, 0, 0, 0, 0, 2)
maxp = struct.pack('>IHHHHHHHHHHHHHH', 0x00010000, 2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
hmtx = struct.pack('>HhHh', 500, 50, 600, 0)
# cmap format 4: 'A' and 'g' to glyph 1.
segments = [(0x41, 0x41, 1 - 0x41), (0x67, 0x67, 1 - 0x67), (0xFFFF, 0xFFFF, 1)]
seg2 = len(segments) * 2
sub = struct.pack('>HHHHHHH', 4, 0, 0, seg2, 4, 1, seg2 - 4)
sub += b''.join(struct.pack('>H', s[1]) for s in segments) + struct.pack('>H', 0)
sub += b''.join(struct.pack('>H', s[0]) for s in segments)
sub += b''.join(struct.pack('>h', s[2]) for s in segments)
sub += b''.join(struct.pack('>H', 0) for s in segments)
sub = sub[:2] + struct.pack('>H', len(sub)) + sub[4:]
cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub
post = struct.pack('>IIhhIIIII', 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)

tables = sorted({'cmap': cmap, 'glyf': glyf, 'head': head, 'hhea': hhea, 'hmtx': hmtx,
                 'loca': loca, 'maxp': maxp, 'post': post}.items())
font = struct.pack('>IHHHH', 0x00010000, len(tables), 128, 3, len(tables) * 16 - 128)
offset = 12 + 16 * len(tables)
body = b''
for tag, data in tables:
    font += struct.pack('>4sIII', tag.encode(), 0, offset + len(body), len(data))
    body += data + b'\0' * (-len(data) % 4)
here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(os.path.join(here, 'seeds', 'font'), exist_ok=True)
with open(os.path.join(here, 'seeds', 'font', 'triangle.ttf'), 'wb') as f:
    f.write(font + body)
