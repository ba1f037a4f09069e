#!/usr/bin/env python3
"""Draws the lesson window's pictures: the tool bar's tools, the pen colour menu,
the title bar's white logo and buttons, the camera switch and the picture shown
while the camera is off, the not-started shadow's picture, and the board's pen
cursors, the notice boxes' bullet and check mark, the evaluation's big stars and the
price dialog's steps (PNG,
standard library only).

Run from the source folder; the results are committed, so the build does not
need this script. Tool names follow the buttons' object names without "btn_".
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_main_window_images import BLUE, GLYPHS, INK, PALE, WHITE  # noqa: E402
from draw_ui_kit_images import (any_of, arc, circle, frame, letter, lines, mark, minus,  # noqa: E402
                                polygon, rect, render, ring, rounded_rect, segment, write_png)

CLASS = "res/images/image_class"
PEN = "res/images/image_pen"
# The pens' colours, as the board draws them.
PEN_COLOURS = {"black": (0x00, 0x00, 0x00, 255), "red": (0xFF, 0x00, 0x00, 255),
               "blue": (0x00, 0x97, 0xDB, 255)}
OUTLINE = (0x33, 0x33, 0x33, 255)
WOOD = (0xF3, 0xD9, 0xA4, 255)


PENCIL = polygon((5.5, 11.5), (14.5, 2.5), (17.5, 5.5), (8.5, 14.5), (3.2, 16.8))


def pencil(ink, fill, colour):
    """A pencil across the grid, its tip at the bottom left, over a line in its colour."""
    outline = lines((5.5, 11.5), (14.5, 2.5), (17.5, 5.5), (8.5, 14.5), (5.5, 11.5), (3.2, 16.8),
                    (8.5, 14.5))
    return [(PENCIL, fill), (outline, ink), (lines((3, 18.8), (17, 18.8), half=1.0), colour)]


TOOLS = {
    "classroom_add": any_of(frame(3, 3, 17, 17, 2.5), lines((10, 6.5), (10, 13.5)),
                            lines((6.5, 10), (13.5, 10))),
    "play_h5ppt": any_of(ring(10, 10, 7.5), polygon((8.2, 6.5), (8.2, 13.5), (14, 10))),
    "classroom_stop_h5ppt": any_of(ring(10, 10, 7.5), rect(7.2, 7.2, 12.8, 12.8)),
    "classroom_pre_h5": any_of(polygon((14.5, 4.5), (14.5, 15.5), (6.5, 10)), rect(4, 4.5, 5.8, 15.5)),
    "classroom_next_h5": any_of(polygon((5.5, 4.5), (5.5, 15.5), (13.5, 10)), rect(14.2, 4.5, 16, 15.5)),
    "classroom_clear": GLYPHS["cache"],
    "classroom_undo": any_of(arc(10.5, 12, 6, 180, 20), lines((2.3, 9.6), (4.5, 12.4), (7.2, 10.2))),
    "classroom_erase": any_of(lines((8.5, 3.5), (16.5, 11.5), (10.5, 17.5), (2.5, 9.5), (8.5, 3.5)),
                              lines((12.1, 7.1), (6.1, 13.1)), lines((10.5, 17.5), (17.5, 17.5))),
    "class_rotate": any_of(arc(10, 10.5, 6.3, 330, 270), lines((7.8, 2), (10.4, 4.2), (7.8, 6.4))),
    "class_phone": any_of(frame(5.5, 2, 14.5, 18, 1.8), circle(10, 15.5, 0.9),
                          lines((10, 11.5), (10, 5.5)), lines((7.8, 7.7), (10, 5.5), (12.2, 7.7))),
    "classroom_setting": GLYPHS["setting"],
}
# Only rotate is turned off, on white boards and courseware.
DISABLED = {"class_rotate"}
# The settings menu's speaker and microphone.
SETTING_ICONS = {
    "class_audio": any_of(polygon((3, 7.5), (6.5, 7.5), (11, 3.5), (11, 16.5), (6.5, 12.5), (3, 12.5)),
                          arc(11, 10, 3.5, 300, 60), arc(11, 10, 6.5, 300, 60)),
    "class_mic": any_of(frame(7.5, 2.5, 12.5, 12, 2.5), arc(10, 9.5, 5.3, 0, 180),
                        lines((10, 14.8), (10, 17.5)), lines((7, 17.5), (13, 17.5))),
}


def scaled(shape, size, width, height):
    left, top = (width - size) / 2, (height - size) / 2
    scale = 20.0 / size
    return lambda x, y: shape((x - left) * scale, (y - top) * scale)


def draw(path, width, height, layers):
    write_png(path, width, height, render(width, height, layers))


def tool_bar():
    for name, shape in TOOLS.items():
        looks = [("", INK), ("_hover", BLUE)] + ([("_disabled", PALE)] if name in DISABLED else [])
        for suffix, colour in looks:
            draw("%s/%s%s.png" % (CLASS, name, suffix), 24, 24, [(scaled(shape, 24, 24, 24), colour)])
    for name, shape in SETTING_ICONS.items():
        draw("%s/%s.png" % (CLASS, name), 17, 17, [(scaled(shape, 17, 17, 17), INK)])
    for pen, colour in PEN_COLOURS.items():
        for suffix, ink, fill in (("", INK, WOOD), ("_hover", BLUE, (0xDD, 0xEB, 0xF6, 255))):
            layers = [(scaled(shape, 24, 24, 24), paint) for shape, paint in pencil(ink, fill, colour)]
            draw("%s/classroom_%s_pen%s.png" % (CLASS, pen, suffix), 24, 24, layers)


def pen_colour_menu():
    """The pen menu's choices: a dot, ringed when chosen."""
    for pen, colour in PEN_COLOURS.items():
        draw("%s/colour_%s.png" % (CLASS, pen), 13, 13, [(circle(6.5, 6.5, 4.6), colour)])
        draw("%s/colour_%s_checked.png" % (CLASS, pen), 13, 13,
             [(circle(6.5, 6.5, 3.6), colour), (ring(6.5, 6.5, 5.6, 0.7), colour)])


def title_bar():
    """The lesson window's title bar is the product's blue: a white logo and white buttons."""
    layers = mark(1, 1, 18, WHITE, BLUE[:3] + (255,))
    x = 25.0
    for kind in "VEXALORE":
        layers.append((letter(kind, x, 4, 16, 8, 1.0), WHITE))
        x += 10.2
    draw(CLASS + "/logo_white.png", 106, 20, layers)
    buttons = {
        "window_min": lines((6, 11.5), (17, 11.5), half=0.8),
        "window_max": frame(6.5, 6.5, 16.5, 16.5, 0.5, 0.75),
        "window_restore": any_of(frame(6, 9, 14, 17, 0.5, 0.75),
                                 minus(frame(9, 6, 17, 14, 0.5, 0.75), rect(5, 8, 14.8, 18))),
        "window_close": any_of(segment(6.5, 6.5, 16.5, 16.5, 0.8), segment(16.5, 6.5, 6.5, 16.5, 0.8)),
    }
    for name, shape in buttons.items():
        draw("%s/%s_white.png" % (CLASS, name), 23, 23, [(shape, WHITE)])


CAMERA = any_of(frame(2.5, 5.5, 12.5, 14.5, 1.5), polygon((13.5, 8.5), (17.5, 6), (17.5, 14), (13.5, 11.5)))
CAMERA_OFF = any_of(minus(CAMERA, segment(2, 3, 18, 17, 1.8)), segment(2.5, 3.5, 17.5, 16.5, 0.8))


def camera_switch():
    """The camera's on and off choices, two halves of one 76 x 24 switch, blue when chosen,
    and the grey picture that stands in for the video while the camera is off."""
    width, height, radius = 76, 24, 4
    for name, glyph, left in (("camera_open", CAMERA, True), ("camera_close", CAMERA_OFF, False)):
        square = rect(radius, 0, width, height) if left else rect(0, 0, width - radius, height)
        inner = rect(radius, 1, width - 1, height - 1) if left else rect(1, 1, width - radius, height - 1)
        outline = any_of(rounded_rect(0, 0, width, height, radius), square)
        fill = any_of(rounded_rect(1, 1, width - 1, height - 1, radius - 1), inner)
        icon = scaled(glyph, 16, width, height)
        draw("%s/%s.png" % (CLASS, name), width, height,
             [(outline, (0xD5, 0xDD, 0xE3, 255)), (fill, WHITE), (icon, INK)])
        draw("%s/%s_checked.png" % (CLASS, name), width, height, [(outline, BLUE), (icon, WHITE)])
    draw(CLASS + "/camera_off_picture.png", 167, 120,
         [(rect(0, 0, 167, 120), (0x3A, 0x44, 0x4C, 255)),
          (scaled(CAMERA_OFF, 40, 167, 120), (0x8A, 0x97, 0x9F, 255))])


def before_class():
    """The not-started shadow's picture: a board whose pen waits for the start."""
    board = rounded_rect(88, 24, 328, 174, 8)
    face = rounded_rect(94, 30, 322, 168, 5)
    scribbles = any_of(segment(120, 70, 230, 70, 3), segment(120, 96, 270, 96, 3),
                       segment(120, 122, 200, 122, 3))
    stand = any_of(segment(208, 174, 180, 212, 4), segment(208, 174, 236, 212, 4))
    clock = any_of(ring(300, 160, 26, 3), segment(300, 160, 300, 144, 3), segment(300, 160, 312, 168, 3))
    pencil_shape = scaled(PENCIL, 60, 416, 228)
    draw(CLASS + "/before_class.png", 416, 228,
         [(board, (0xD5, 0xE3, 0xF0, 255)), (face, WHITE), (scribbles, (0xDD, 0xEB, 0xF6, 255)),
          (stand, (0xC3, 0xCC, 0xD3, 255)), (pencil_shape, (0xC3, 0xD7, 0xEA, 255)),
          (circle(300, 160, 30), WHITE), (clock, BLUE)])


def pen_cursor(colour):
    """A pen cursor, 24 x 24: the board puts its bottom-left corner on the point."""
    length, half = 30.0, 3.2
    ux, uy = 1 / math.sqrt(2), -1 / math.sqrt(2)
    nx, ny = -uy, ux

    def at(along, across):
        return (0.8 + ux * along + nx * across, 23.2 + uy * along + ny * across)

    cone = 7.0
    body = polygon(at(cone, -half), at(length, -half), at(length, half), at(cone, half))
    wood = polygon(at(0, 0), at(cone, -half), at(cone, half))
    lead = polygon(at(0, 0), at(2.6, -1.2), at(2.6, 1.2))
    edge = lines(at(length, -half), at(cone, -half), at(0, 0), at(cone, half), at(length, half),
                 half=0.6)
    return [(body, colour), (wood, WOOD), (lead, colour), (edge, OUTLINE),
            (lines(at(cone, -half), at(cone, half), half=0.5), OUTLINE)]


def cursors():
    for pen, colour in PEN_COLOURS.items():
        draw("%s/pen_%s.png" % (PEN, pen), 24, 24, pen_cursor(colour))
    # The eraser: a ring the board scales to a tenth of the page's height.
    draw(PEN + "/erase.png", 32, 32, [(circle(16, 16, 15), (255, 255, 255, 170)),
                                      (ring(16, 16, 14.8, 0.9), (0x66, 0x66, 0x66, 255))])


def star_shape(cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = math.pi * i / 5 - math.pi / 2
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(*points)


def notices():
    """The mission and after-class boxes' star bullet and a step's check mark; the
    evaluation's star bar, whose stars repeat every 42 pixels of its 210."""
    gold = (0xFF, 0xB4, 0x00, 255)
    draw(CLASS + "/class_star.png", 10, 9, [(star_shape(5, 4.9, 4.9, 2.0), gold)])
    draw(CLASS + "/icon_success.png", 14, 14,
         [(circle(7, 7, 6.8), (0x3C, 0xB3, 0x71, 255)),
          (lines((3.8, 7.2), (6.1, 9.5), (10.3, 4.9), half=1.0), WHITE)])
    for name, colour in (("star_big_full", gold), ("star_big_empty", (0xE0, 0xE0, 0xE0, 255))):
        draw("%s/%s.png" % (CLASS, name), 42, 32, [(star_shape(19, 16.8, 14, 5.8), colour)])


def price_stepper():
    """The price dialog's minus and plus beside its field, 42 x 32."""
    signs = {"class_reduce_price": lines((15, 16), (27, 16)),
             "class_add_price": any_of(lines((15, 16), (27, 16)), lines((21, 10), (21, 22)))}
    for name, shape in signs.items():
        for suffix, colour in (("", INK), ("_hover", BLUE)):
            draw("%s/%s%s.png" % (CLASS, name, suffix), 42, 32, [(shape, colour)])


if __name__ == "__main__":
    os.makedirs(CLASS, exist_ok=True)
    os.makedirs(PEN, exist_ok=True)
    tool_bar()
    pen_colour_menu()
    title_bar()
    camera_switch()
    before_class()
    cursors()
    notices()
    price_stepper()
