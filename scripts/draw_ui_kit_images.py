#!/usr/bin/env python3
"""Draws the UI kit's own pictures (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import math
import struct
import zlib

SAMPLES = 4


def write_png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


def render(width, height, layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b, a)) painted in order."""
    pixels = [0] * (width * height * 4)
    for y in range(height):
        for x in range(width):
            r = g = b = a = 0.0
            for inside, colour in layers:
                hits = sum(1 for sy in range(SAMPLES) for sx in range(SAMPLES)
                           if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES))
                if not hits:
                    continue
                alpha = colour[3] / 255.0 * hits / (SAMPLES * SAMPLES)
                r = colour[0] * alpha + r * (1 - alpha)
                g = colour[1] * alpha + g * (1 - alpha)
                b = colour[2] * alpha + b * (1 - alpha)
                a = alpha + a * (1 - alpha)
            i = (y * width + x) * 4
            if a > 0:
                pixels[i:i + 4] = [round(r / a), round(g / a), round(b / a),
                                   round(a * 255)]
    return pixels


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(x0, y0, x1, y1, half_width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half_width ** 2
    return inside


def any_of(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


BLUE = (0x55, 0x96, 0xCA)


def loading_sequence(path):
    frames, size, dots = 13, 40, 12
    width = frames * size
    layers = []
    for frame in range(frames):
        head = frame * dots / frames
        for dot in range(dots):
            angle = 2 * math.pi * dot / dots - math.pi / 2
            cx = frame * size + size / 2 + 13 * math.cos(angle)
            cy = size / 2 + 13 * math.sin(angle)
            behind = (head - dot) % dots
            alpha = max(50, int(255 - behind * 22))
            layers.append((circle(cx, cy, 3.2), BLUE + (alpha,)))
    write_png(path, width, size, render(width, size, layers))


def flower(path):
    petals = [circle(7.5 + 4.5 * math.cos(a), 7.0 + 4.5 * math.sin(a), 1.8)
              for a in (2 * math.pi * i / 6 for i in range(6))]
    layers = [(p, BLUE + (90 + 27 * i,)) for i, p in enumerate(petals)]
    write_png(path, 15, 14, render(15, 14, layers))


def exclamation(path):
    layers = [(circle(10, 10, 9.5), (0xF5, 0x8A, 0x1F, 255)),
              (segment(10, 5, 10, 11.5, 1.3), (255, 255, 255, 255)),
              (circle(10, 14.8, 1.4), (255, 255, 255, 255))]
    write_png(path, 20, 20, render(20, 20, layers))


def close_cross(path, colour):
    layers = [(any_of(segment(4, 4, 14, 14, 1.0), segment(14, 4, 4, 14, 1.0)), colour)]
    write_png(path, 18, 18, render(18, 18, layers))


def net_outage(path):
    cloud = any_of(circle(70, 72, 26), circle(100, 58, 34), circle(130, 76, 22),
                   rect(48, 76, 146, 98), circle(50, 82, 16), circle(144, 84, 14))
    layers = [(cloud, (0xD6, 0xE4, 0xEF, 255)),
              (any_of(segment(82, 66, 114, 98, 5), segment(114, 66, 82, 98, 5)), (0xE0, 0x5A, 0x4F, 255)),
              (rect(30, 116, 158, 118), (0xC8, 0xD2, 0xDA, 255))]
    write_png(path, 188, 134, render(188, 134, layers))


if __name__ == "__main__":
    loading_sequence("res/images/image_common/loading_sequence.png")
    flower("res/images/image_function/loading.png")
    net_outage("res/images/image_common/net_outage.png")
    close_cross("res/images/image_common/close.png", (0x99, 0x99, 0x99, 255))
    close_cross("res/images/image_common/close_hover.png", (0x55, 0x96, 0xCA, 255))
    exclamation("ui_kit/resources/images/common/exclamation.png")
