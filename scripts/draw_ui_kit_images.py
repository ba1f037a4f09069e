#!/usr/bin/env python3
"""Draws the own pictures of the UI kit and the shell windows (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import math
import struct
import zlib

SAMPLES = 4


def png_data(width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def write_png(path, width, height, pixels):
    with open(path, "wb") as out:
        out.write(png_data(width, height, pixels))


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


def rounded_rect(x0, y0, x1, y1, r):
    return any_of(rect(x0 + r, y0, x1 - r, y1), rect(x0, y0 + r, x1, y1 - r),
                  circle(x0 + r, y0 + r, r), circle(x1 - r, y0 + r, r),
                  circle(x0 + r, y1 - r, r), circle(x1 - r, y1 - r, r))


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def ring(cx, cy, radius, half=0.8):
    return lambda x, y: (radius - half) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (radius + half) ** 2


def frame(x0, y0, x1, y1, r, half=0.8):
    """The outline of a rounded rectangle, its stroke centred on the edge."""
    return minus(rounded_rect(x0 - half, y0 - half, x1 + half, y1 + half, r + half),
                 rounded_rect(x0 + half, y0 + half, x1 - half, y1 - half, max(0.1, r - half)))


def arc(cx, cy, radius, start, end, half=0.8):
    """Part of a ring from angle start to end (degrees, clockwise from three o'clock)."""
    def inside(x, y):
        if not ring(cx, cy, radius, half)(x, y):
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    return inside


def lines(*points, half=0.8):
    return any_of(*(segment(*points[i], *points[i + 1], half) for i in range(len(points) - 1)))


def polygon(*points):
    def inside(x, y):
        crossings = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                crossings = not crossings
        return crossings
    return inside


BLUE = (0x55, 0x96, 0xCA)
# Icon colours: on light title bars (grey, dark, hover blue, disabled pale) and
# on the video's dark veil (light, white).
GREY, DARK, PALE = (0x99, 0x99, 0x99, 255), (0x66, 0x66, 0x66, 255), (0xCC, 0xCC, 0xCC, 255)
HOVER = BLUE + (255,)
LIGHT, WHITE = (0xF2, 0xF2, 0xF2, 255), (255, 255, 255, 255)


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


def close_cross(path, colour, size=18):
    inset = size * 2 // 9
    far = size - inset
    layers = [(any_of(segment(inset, inset, far, far, 1.0), segment(far, inset, inset, far, 1.0)), colour)]
    write_png(path, size, size, render(size, size, layers))


def minimise_bar(path, colour, size):
    inset = size // 4
    layers = [(segment(inset, size / 2, size - inset, size / 2, 1.0), colour)]
    write_png(path, size, size, render(size, size, layers))


def chevron(path, colour, width, height, left):
    """A thin arrow head filling a width x height button, pointing left or right."""
    tip, back = (2.5, width - 2.5) if left else (width - 2.5, 2.5)
    layers = [(any_of(segment(back, 2, tip, height / 2, 1.1), segment(tip, height / 2, back, height - 2, 1.1)),
               colour)]
    write_png(path, width, height, render(width, height, layers))


def dotted_line(path, colour):
    """One period of a vertical dotted line, 1 x 4: two pixels on, two off."""
    write_png(path, 1, 4, render(1, 4, [(rect(0, 0, 1, 2), colour)]))


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        outer = ((x - cx) / (rx + width / 2)) ** 2 + ((y - cy) / (ry + width / 2)) ** 2
        inner = ((x - cx) / (rx - width / 2)) ** 2 + ((y - cy) / (ry - width / 2)) ** 2
        return outer <= 1 < inner
    return inside


def letter(kind, x0, top, bottom, width, half):
    """One capital of the word mark as stroked segments, x0 its left edge."""
    mid = (top + bottom) / 2
    right = x0 + width
    centre = x0 + width / 2
    stroke = lambda *p: segment(*p, half)  # noqa: E731
    if kind == "V":
        return any_of(stroke(x0, top, centre, bottom), stroke(centre, bottom, right, top))
    if kind == "E":
        return any_of(stroke(x0 + 1, top, x0 + 1, bottom), stroke(x0 + 1, top, right, top),
                      stroke(x0 + 1, mid, right - 1, mid), stroke(x0 + 1, bottom, right, bottom))
    if kind == "X":
        return any_of(stroke(x0, top, right, bottom), stroke(right, top, x0, bottom))
    if kind == "A":
        return any_of(stroke(x0, bottom, centre, top), stroke(centre, top, right, bottom),
                      stroke(x0 + 2, mid + 2, right - 2, mid + 2))
    if kind == "L":
        return any_of(stroke(x0 + 1, top, x0 + 1, bottom), stroke(x0 + 1, bottom, right, bottom))
    if kind == "O":
        return ellipse_ring(centre, mid, width / 2 - half, (bottom - top) / 2, 2 * half)
    if kind == "R":
        bowl = (mid - top) / 2
        arc = ellipse_ring(right - bowl - 1, top + bowl, bowl, bowl, 2 * half)
        return any_of(stroke(x0 + 1, top, x0 + 1, bottom), stroke(x0 + 1, top, right - bowl - 1, top),
                      stroke(x0 + 1, mid, right - bowl - 1, mid),
                      lambda x, y: x >= right - bowl - 1 and arc(x, y),
                      stroke(right - bowl - 1, mid, right, bottom))
    raise ValueError(kind)


def mark(left, top, size, colour, ink=(255, 255, 255, 255)):
    """The product's mark, a rounded square with a V, as layers: the application
    icon, and the logo's first letter."""
    unit = size / 17.0
    at = lambda u, v: (left + u * unit, top + v * unit)  # noqa: E731
    v_shape = any_of(segment(*at(4.5, 4.5), *at(8.5, 12.5), 1.3 * unit),
                     segment(*at(8.5, 12.5), *at(12.5, 4.5), 1.3 * unit))
    return [(rounded_rect(left, top, left + size, top + size, 4 * unit), colour), (v_shape, ink)]


def logo(path, colour):
    """The product's mark and word mark, 103 x 18, for light title bars."""
    layers = mark(0.5, 0.5, 17, colour)
    x = 23.0
    for kind in "VEXALORE":
        layers.append((letter(kind, x, 3.5, 14.5, 7.5, 0.95), colour))
        x += 10.0
    write_png(path, 103, 18, render(103, 18, layers))


def app_icon(path, colour, sizes=(16, 24, 32, 48, 64, 128)):
    """The application icon: the mark at every size a desktop asks for, in one icon file
    of PNG pictures (the window icon, the tray and the task bar). Every window decodes
    all of them when it is made; none is larger than 128, since Qt converts a picture
    above 64 KiB on its shared thread pool, and the window would wait for that pool."""
    pictures = []
    for size in sizes:
        inset = max(0.5, size / 32)
        layers = mark(inset, inset, size - 2 * inset, colour)
        pictures.append(png_data(size, size, render(size, size, layers)))
    offset = 6 + 16 * len(sizes)
    header = struct.pack("<HHH", 0, 1, len(sizes))
    entries = b""
    for size, picture in zip(sizes, pictures):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(picture), offset)
        offset += len(picture)
    with open(path, "wb") as out:
        out.write(header + entries + b"".join(pictures))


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
    minimise_bar("res/images/image_common/min.png", GREY, 16)
    minimise_bar("res/images/image_common/min_hover.png", HOVER, 16)
    logo("res/images/image_common/logo.png", HOVER)
    app_icon("foundation/resources/images/icon/vexa-logo.ico", HOVER)
    dotted_line("res/images/image_common/dotted_vertical.png", PALE)
    for name, left in (("poster_pre", True), ("poster_next", False)):
        for suffix, colour in (("", DARK), ("_hover", HOVER), ("_disabled", PALE)):
            chevron("res/images/web_page/%s%s.png" % (name, suffix), colour, 10, 17, left)
    close_cross("res/images/web_page/poster_close.png", DARK, 15)
    close_cross("res/images/web_page/poster_close_hover.png", HOVER, 15)
    minimise_bar("res/images/video_player/min.png", DARK, 20)
    minimise_bar("res/images/video_player/min_hover.png", HOVER, 20)
    close_cross("res/images/video_player/close.png", DARK, 20)
    close_cross("res/images/video_player/close_hover.png", HOVER, 20)
    for name, left in (("move_left", True), ("move_right", False)):
        chevron("res/images/video_player/%s.png" % name, LIGHT, 10, 17, left)
        chevron("res/images/video_player/%s_hover.png" % name, WHITE, 10, 17, left)
