#!/usr/bin/env python3
"""Draws the pictures of the UI kit's small widgets (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import math
import struct
import zlib

SAMPLES = 4


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), sampled SAMPLES x SAMPLES per pixel."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = pixel(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rows += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                               round(alpha * 255)])
            else:
                rows += bytes(4)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


CLEAR = (0, 0, 0, 0.0)


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def avatar(x, y):
    size = 120.0
    if in_circle(x, y, size / 2, size * 0.38, size * 0.19):
        return (255, 255, 255, 1.0)
    if ((x - size / 2) / (size * 0.36)) ** 2 + ((y - size * 0.98) / (size * 0.36)) ** 2 <= 1:
        return (255, 255, 255, 1.0)
    return (0xB8, 0xCB, 0xDB, 1.0)


def mask(size):
    return lambda x, y: (255, 255, 255, 1.0) if in_circle(x, y, size / 2, size / 2, size / 2) else CLEAR


def shadow(size):
    def pixel(x, y):
        d = math.hypot(x - size / 2, y - size / 2 - 1) / (size / 2)
        alpha = max(0.0, min(1.0, (1.0 - d) * 2.2)) * 0.35
        return (0x7B, 0x90, 0x9A, alpha)
    return pixel


def star(colour):
    def pixel(x, y):
        cx, cy, outer, inner = 7.0, 7.3, 6.6, 2.7
        angle = math.atan2(y - cy, x - cx) + math.pi / 2
        sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
        edge = inner + (outer - inner) * abs(1 - 2 * sector) ** 1.4
        return colour if math.hypot(x - cx, y - cy) <= edge else CLEAR
    return pixel


def blank_page(x, y):
    # A light folder with a sheet in it, on nothing.
    if in_circle(x, y, 100, 168, 80) and y > 160:
        return (0xEE, 0xF2, 0xF6, 1.0)
    if 60 <= x <= 140 and 30 <= y <= 130:
        if 72 <= x <= 128 and y in range(50, 120) and int(y) % 14 < 3:
            return (0xC9, 0xD6, 0xE3, 1.0)
        return (255, 255, 255, 1.0)
    if 40 <= x <= 160 and 70 <= y <= 160:
        return (0xD5, 0xE3, 0xF0, 1.0)
    if 56 <= x <= 144 and 22 <= y <= 138:
        return (0xE8, 0xEE, 0xF4, 1.0)
    return CLEAR


def arrow(down):
    def pixel(x, y):
        t = y / 6.0 if down else 1 - y / 6.0
        half = 5 * (1 - t)
        return (0x99, 0x99, 0x99, 1.0) if abs(x - 5) <= half else CLEAR
    return pixel


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2


def chevron(left):
    """A month arrow of the calendar: an open angle, 16 x 16."""
    def pixel(x, y):
        if not left:
            x = 16 - x
        if near_segment(x, y, 10, 3, 5, 8, 1.8) or near_segment(x, y, 5, 8, 10, 13, 1.8):
            return (0x66, 0x66, 0x66, 1.0)
        return CLEAR
    return pixel


def main():
    head = "res/images/image_head/"
    common = "res/images/image_common/"
    write_png(head + "default_head_avatar.png", 120, 120, avatar)
    for name, size in (("head_mask.png", 60), ("head_mask_26.png", 26), ("head_mask_30.png", 30),
                       ("head_mask_114.png", 114)):
        write_png(head + name, size, size, mask(size))
    write_png(head + "homepage_shadow.png", 44, 44, shadow(44))
    write_png(head + "head_shadow.png", 44, 44, shadow(44))
    write_png(common + "star_full.png", 15, 14, star((0xFF, 0xB4, 0x00, 1.0)))
    write_png(common + "star_empty.png", 15, 14, star((0xE0, 0xE0, 0xE0, 1.0)))
    write_png(common + "blank_page.png", 200, 185, blank_page)
    write_png(common + "combo_arrow_down.png", 10, 6, arrow(True))
    write_png(common + "combo_arrow_up.png", 10, 6, arrow(False))
    write_png(common + "arrow_left.png", 16, 16, chevron(True))
    write_png(common + "arrow_right.png", 16, 16, chevron(False))


if __name__ == "__main__":
    main()
