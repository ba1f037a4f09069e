#!/usr/bin/env python3
"""Draws the main window's pictures: its shadow, the top and left bars' icons, the
personal popup's and the tray menu's icons (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script. Icons are drawn on a 20 x 20 grid and scaled to their size.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import (any_of, arc, circle, frame, lines, minus, polygon, rect,  # noqa: E402
                                render, ring, segment, write_png)

MAIN = "res/images/image_main"
# Icon colours: resting grey, the product's blue for hover and the current page,
# pale when disabled, white on the close button's red.
GREY = (0x8A, 0x97, 0x9F, 255)
INK = (0x5B, 0x67, 0x70, 255)
BLUE = (0x55, 0x96, 0xCA, 255)
PALE = (0xC3, 0xCC, 0xD3, 255)
WHITE = (255, 255, 255, 255)


def gear(cx, cy):
    teeth = [polygon(*[(cx + r * math.cos(a + d), cy + r * math.sin(a + d))
                       for r, d in ((6.0, -0.30), (8.3, -0.20), (8.3, 0.20), (6.0, 0.30))])
             for a in (i * math.pi / 4 for i in range(8))]
    return any_of(minus(any_of(circle(cx, cy, 6.6), *teeth), circle(cx, cy, 5.0)), ring(cx, cy, 2.2))


# Each glyph on the 20 x 20 grid.
GLYPHS = {
    "case": any_of(frame(4, 3, 16, 17, 1.5), rect(7.5, 1.8, 12.5, 4.6),
                   lines((7, 8), (13, 8)), lines((7, 11), (13, 11)), lines((7, 14), (11, 14))),
    "student": any_of(ring(10, 6.5, 3.5), arc(10, 18, 7, 180, 360)),
    "message": any_of(frame(2.5, 3.5, 17.5, 14, 2.5), lines((6, 14), (5.5, 17.5), (10, 14)),
                      circle(6.5, 8.8, 1.1), circle(10, 8.8, 1.1), circle(13.5, 8.8, 1.1)),
    "class_course": any_of(frame(2.5, 3.5, 17.5, 13.5, 1), lines((10, 13.5), (10, 16.5)),
                           lines((6, 17), (14, 17)), polygon((8.3, 6.2), (8.3, 10.8), (12.4, 8.5))),
    "courseware": any_of(minus(frame(3, 2.5, 13, 15, 1), rect(5.5, 4.5, 17.5, 18.5)),
                         frame(6.5, 5.5, 16.5, 17.5, 1),
                         lines((9, 10), (14, 10)), lines((9, 13), (14, 13))),
    "homepage": any_of(lines((2.5, 9.5), (10, 3), (17.5, 9.5)), lines((4.8, 8), (4.8, 17), (15.2, 17),
                                                                      (15.2, 8)),
                       frame(8.3, 11.5, 11.7, 17, 0.3)),
    "setting": gear(10, 10),
    "wallet": any_of(frame(2.5, 5.5, 17.5, 16.5, 1.5), lines((4, 5.5), (13.5, 2.8), (14.5, 5.5)),
                     frame(12, 9, 17.5, 13, 0.5), circle(14.3, 11, 0.9)),
    "feedback": any_of(frame(2.5, 3.5, 17.5, 14, 2.5), lines((6, 14), (5.5, 17.5), (10, 14)),
                       lines((10, 5.8), (10, 8.6), half=0.9), circle(10, 11.4, 0.95)),
    "note": any_of(frame(4, 2.5, 16, 17.5, 1.2), lines((7, 7), (13, 7)), lines((7, 10), (13, 10)),
                   lines((7, 13), (11, 13))),
    "cache": any_of(lines((3.5, 5), (16.5, 5)), lines((8, 5), (8.5, 2.8), (11.5, 2.8), (12, 5)),
                    lines((5, 5), (6, 17.2), (14, 17.2), (15, 5)), lines((8.5, 8), (8.8, 14.5)),
                    lines((11.5, 8), (11.2, 14.5))),
    "quit": any_of(arc(10, 10.8, 6.5, 300, 240), lines((10, 2.5), (10, 10))),
    "search": any_of(ring(8.5, 8.5, 5.5, 1.0), segment(12.6, 12.6, 17, 17, 1.3)),
}


def icon(path, name, size, colour, width=None, height=None):
    width, height = width or size, height or size
    left, top = (width - size) / 2, (height - size) / 2
    shape = GLYPHS[name]
    scale = 20.0 / size
    layers = [(lambda x, y: shape((x - left) * scale, (y - top) * scale), colour)]
    write_png(path, width, height, render(width, height, layers))


def chevron(path, size, colour, left, down=False):
    """A thin arrow head in a size x size square: left, right or down."""
    a, b = size * 0.38, size * 0.62
    if down:
        points = ((size * 0.2, a), (size / 2, b), (size * 0.8, a))
    elif left:
        points = ((b, size * 0.22), (a, size / 2), (b, size * 0.78))
    else:
        points = ((a, size * 0.22), (b, size / 2), (a, size * 0.78))
    write_png(path, size, size, render(size, size, [(lines(*points, half=size / 14), colour)]))


def caret(path, width, height, colour):
    """The small filled triangle under the head image that opens the personal popup."""
    shape = polygon((width * 0.2, height * 0.3), (width * 0.8, height * 0.3), (width / 2, height * 0.75))
    write_png(path, width, height, render(width, height, [(shape, colour)]))


def top_bar_buttons():
    for name, left in (("page_back", True), ("page_forward", False)):
        for suffix, colour in (("", INK), ("_hover", BLUE), ("_disabled", PALE)):
            chevron("%s/%s%s.png" % (MAIN, name, suffix), 16, colour, left)
    for suffix, colour in (("", GREY), ("_hover", BLUE)):
        icon("%s/search%s.png" % (MAIN, suffix), "search", 16, colour, 16, 17)
        caret("%s/head_menu%s.png" % (MAIN, suffix), 14, 10, colour)
    bar = lambda x, y: abs(y - 8) <= 0.6 and 2 <= x <= 14  # noqa: E731
    write_png(MAIN + "/window_min.png", 16, 16, render(16, 16, [(bar, INK)]))
    for suffix, colour in (("", INK), ("_hover", WHITE)):
        cross = any_of(segment(3, 3, 13, 13, 0.7), segment(13, 3, 3, 13, 0.7))
        write_png("%s/window_close%s.png" % (MAIN, suffix), 16, 16, render(16, 16, [(cross, colour)]))


def left_bar_icons():
    for name, glyph in (("case", "case"), ("student", "student"), ("message", "message"),
                        ("class_course", "class_course"), ("courseware", "courseware"),
                        ("homepage", "homepage"), ("account", "wallet"), ("setting", "setting")):
        icon("%s/%s_normal.png" % (MAIN, name), glyph, 20, GREY)
        icon("%s/%s_hover.png" % (MAIN, name), glyph, 20, BLUE)


def popup_icons():
    for name in ("feedback", "cache", "quit"):
        icon("%s/popup_%s.png" % (MAIN, name), name, 20, INK)
    arrow = lines((2.5, 1.5), (6, 6), (2.5, 10.5), half=0.7)
    write_png(MAIN + "/popup_arrow.png", 8, 12, render(8, 12, [(arrow, PALE)]))


def tray_icons():
    """The tray menu's icons, under the names the menu asks for."""
    for file_name, glyph in (("person_icon_normal", "student"), ("wallet_icon_normal", "wallet"),
                             ("setting_normal", "setting"), ("feedback_icon_normal", "feedback"),
                             ("note_icon_normal", "note"), ("cache_icon_normal", "cache"),
                             ("quit_normal", "quit")):
        icon("%s/%s.png" % (MAIN, file_name), glyph, 16, INK)


def window_shadow(path, width, height, panel, radius, blur):
    """The main window's background: a soft shadow around the white panel at panel=(x, y, w, h)."""
    x0, y0, w, h = panel
    pixels = []
    for y in range(height):
        for x in range(width):
            # distance from the rounded panel's edge, negative inside
            dx = max(x0 + radius - (x + 0.5), 0, (x + 0.5) - (x0 + w - radius))
            dy = max(y0 + radius - (y + 0.5), 0, (y + 0.5) - (y0 + h - radius))
            d = math.hypot(dx, dy) - radius
            if d <= 0:
                pixels += [255, 255, 255, 255]
                continue
            t = max(0.0, 1.0 - d / blur)
            pixels += [0x2A, 0x3A, 0x4A, round(70 * t * t)]
    write_png(path, width, height, pixels)


def poster_close(path, size=32):
    """The advert poster's close button: a white cross in a white ring on a
    dark translucent disc, readable over any picture."""
    c = size / 2
    layers = [(circle(c, c, c - 0.5), (0, 0, 0, 110)),
              (ring(c, c, c - 2.0, 1.0), WHITE),
              (any_of(segment(11, 11, 21, 21, 1.1), segment(21, 11, 11, 21, 1.1)), WHITE)]
    write_png(path, size, size, render(size, size, layers))


if __name__ == "__main__":
    os.makedirs(MAIN, exist_ok=True)
    top_bar_buttons()
    left_bar_icons()
    popup_icons()
    tray_icons()
    poster_close(os.path.join(MAIN, "poster_close_picture.png"))
    window_shadow("res/images/image_common/main_bg.png", 1040, 710, (20, 19, 1000, 670), 4, 20)
