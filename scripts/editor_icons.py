#!/usr/bin/env python3
"""Writes the tree editor's icons (content/textures/editor/*.png).

Simple flat glyphs drawn from shapes, 64 x 64 RGBA, so they need no image
library: run from the repository root: python3 scripts/editor_icons.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "editor")
N = 64


def png(path, px):
    raw = b"".join(b"\x00" + bytes(px[y * N * 4:(y + 1) * N * 4]) for y in range(N))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def icon(background, *shapes):
    """Each shape is a test (x, y in -1..1) -> bool with a colour."""
    px = [0] * (N * N * 4)
    for y in range(N):
        for x in range(N):
            u, v = (x + 0.5) / N * 2 - 1, (y + 0.5) / N * 2 - 1
            colour = None
            if background and u * u + v * v <= 0.92:
                colour = background
            for test, c in shapes:
                if test(u, v):
                    colour = c
            if colour:
                i = (y * N + x) * 4
                px[i:i + 4] = list(colour)
    return px


WHITE = (245, 245, 240, 255)
disc = lambda r, cx=0, cy=0: (lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r)
ring = lambda r0, r1: (lambda u, v: r0 * r0 <= u * u + v * v <= r1 * r1)
box = lambda x0, y0, x1, y1: (lambda u, v: x0 <= u <= x1 and y0 <= v <= y1)


def arrow(u, v):
    return box(-0.55, -0.12, 0.1, 0.12)(u, v) or (0.05 <= u <= 0.55 and abs(v) <= 0.5 - (u - 0.05))


def diamond(u, v):
    return abs(u) + abs(v) <= 0.5 and not abs(u) + abs(v) <= 0.3


def triangle(u, v):
    return -0.1 <= v <= 0.45 and abs(u) <= (v + 0.1) * 1.0 and True or box(-0.4, 0.1, 0.4, 0.55)(u, v)


def house(u, v):
    return (v <= 0 and abs(u) <= 0.55 + v) and v >= -0.55 or box(-0.35, 0, 0.35, 0.5)(u, v)


def repeat(u, v):
    a = math.atan2(v, u)
    return ring(0.3, 0.48)(u, v) and not (-0.5 < a < 0.2) or (0.18 <= u <= 0.62 and -0.35 <= v <= 0.05 and v >= u - 0.62)


ICONS = {
    "Window": icon(None, (box(-1, -1, 1, 1), (40, 46, 56, 230))),
    "add new": icon((60, 170, 90, 255), (box(-0.5, -0.1, 0.5, 0.1), WHITE), (box(-0.1, -0.5, 0.1, 0.5), WHITE)),
    "add": icon((60, 150, 200, 255), (box(-0.5, -0.12, 0.5, 0.12), WHITE), (box(-0.12, -0.5, 0.12, 0.5), WHITE)),
    "usun": icon((200, 70, 60, 255), (lambda u, v: abs(u - v) < 0.16 and abs(u) < 0.5, WHITE),
                 (lambda u, v: abs(u + v) < 0.16 and abs(u) < 0.5, WHITE)),
    "opcje": icon((110, 115, 130, 255), (disc(0.13, -0.42), WHITE), (disc(0.13), WHITE), (disc(0.13, 0.42), WHITE)),
    "ico_quest": icon((220, 150, 40, 255), (diamond, WHITE), (disc(0.1), WHITE)),
    "ico_right": icon((70, 130, 210, 255), (arrow, WHITE)),
    "ico_random": icon((150, 90, 200, 255), (disc(0.12, -0.35, -0.35), WHITE), (disc(0.12), WHITE),
                       (disc(0.12, 0.35, 0.35), WHITE), (disc(0.12, 0.35, -0.35), WHITE), (disc(0.12, -0.35, 0.35), WHITE)),
    "root": icon((90, 100, 115, 255), (house, WHITE)),
    "ico_invert": icon((210, 90, 130, 255), (box(-0.1, -0.55, 0.1, 0.2), WHITE), (disc(0.11, 0, 0.42), WHITE)),
    "ico_repeat": icon((50, 160, 150, 255), (repeat, WHITE)),
    "ActionBollean": icon(None, (disc(0.7), (230, 200, 60, 255)), (lambda u, v: u * u + v * v <= 0.25 and u > 0, (60, 60, 60, 255))),
    "ActionEnumerator": icon(None, (disc(0.7), (80, 180, 120, 255)), (box(-0.4, -0.4, 0.4, -0.25), WHITE),
                             (box(-0.4, -0.07, 0.4, 0.07), WHITE), (box(-0.4, 0.25, 0.4, 0.4), WHITE)),
    "ActionProperty": icon(None, (disc(0.7), (90, 150, 230, 255)), (box(-0.3, -0.3, 0.3, 0.3), WHITE)),
    "ActionVoid": icon(None, (disc(0.7), (200, 110, 70, 255)), (ring(0.2, 0.34), WHITE)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, px in ICONS.items():
        png(os.path.join(OUT, name + ".png"), px)
    with open(os.path.join(OUT, "LICENSE.txt"), "w") as f:
        f.write("The editor icons are drawn by scripts/editor_icons.py for this project and are\n"
                "released under CC0 1.0 (public domain dedication).\n")


if __name__ == "__main__":
    main()
