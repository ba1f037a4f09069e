#!/usr/bin/env python3
"""Draws the picture viewer's and clip window's pictures (PNG, standard library only).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_ui_kit_images import any_of, circle, rect, render, segment, write_png  # noqa: E402

VIEW = "res/images/image_view"
CLIP = "res/images/image_clip"
BLUE = (0x55, 0x96, 0xCA, 255)


def rounded(x0, y0, x1, y1, r):
    return any_of(rect(x0 + r, y0, x1 - r, y1), rect(x0, y0 + r, x1, y1 - r),
                  circle(x0 + r, y0 + r, r), circle(x1 - r, y0 + r, r),
                  circle(x0 + r, y1 - r, r), circle(x1 - r, y1 - r, r))


def ring(cx, cy, outer, inner):
    return lambda x, y: outer ** 2 >= (x - cx) ** 2 + (y - cy) ** 2 >= inner ** 2


def draw(path, width, height, layers):
    write_png(path, width, height, render(width, height, layers))


# The four looks of a button: normal, hover, pressed, disabled.
STATES = [((0, 0, 0, 0), (235, 235, 235, 255)),
          ((255, 255, 255, 40), (255, 255, 255, 255)),
          ((0, 0, 0, 60), (200, 200, 200, 255)),
          ((0, 0, 0, 0), (120, 120, 120, 255))]


def glyphs():
    s = 48
    c = s / 2
    return {
        "normal": any_of(segment(14, 18, 17, 15, 1.4), segment(17, 15, 17, 33, 1.4),
                         rect(22.5, 20, 25.5, 23), rect(22.5, 26, 25.5, 29),
                         segment(31, 18, 34, 15, 1.4), segment(34, 15, 34, 33, 1.4)),
        "max": any_of(segment(13, 13, 20, 13, 1.3), segment(13, 13, 13, 20, 1.3),
                      segment(35, 13, 28, 13, 1.3), segment(35, 13, 35, 20, 1.3),
                      segment(13, 35, 20, 35, 1.3), segment(13, 35, 13, 28, 1.3),
                      segment(35, 35, 28, 35, 1.3), segment(35, 35, 35, 28, 1.3)),
        "restore": any_of(segment(20, 13, 20, 20, 1.3), segment(13, 20, 20, 20, 1.3),
                          segment(28, 13, 28, 20, 1.3), segment(35, 20, 28, 20, 1.3),
                          segment(20, 35, 20, 28, 1.3), segment(13, 28, 20, 28, 1.3),
                          segment(28, 35, 28, 28, 1.3), segment(35, 28, 28, 28, 1.3)),
        "magnify": any_of(ring(21, 21, 9, 6.6), segment(27.5, 27.5, 35, 35, 1.8),
                          segment(17, 21, 25, 21, 1.2), segment(21, 17, 21, 25, 1.2)),
        "reduce": any_of(ring(21, 21, 9, 6.6), segment(27.5, 27.5, 35, 35, 1.8),
                         segment(17, 21, 25, 21, 1.2)),
        "rotate": any_of(lambda x, y: ring(c, c + 1, 10, 7.6)(x, y) and not (x > c and y < c + 1),
                         segment(c, 14, c + 6, 10.5, 1.3), segment(c, 14, c + 6, 17.5, 1.3)),
        "save": any_of(segment(c, 12, c, 28, 1.3), segment(c, 28, c - 6, 22, 1.3),
                       segment(c, 28, c + 6, 22, 1.3), segment(13, 29, 13, 35, 1.3),
                       segment(13, 35, 35, 35, 1.3), segment(35, 35, 35, 29, 1.3)),
    }


def tool_buttons():
    for name, glyph in glyphs().items():
        for index, (back, fore) in enumerate(STATES, start=1):
            draw(f"{VIEW}/{name}_{index}.png", 48, 48,
                 [(circle(24, 24, 21), back), (glyph, fore)])


def close_buttons():
    for index, (back, fore) in enumerate(STATES, start=1):
        disc = (0, 0, 0, 140) if index != 2 else (0xE0, 0x4B, 0x4B, 230)
        cross = any_of(segment(8, 8, 16, 16, 1.2), segment(16, 8, 8, 16, 1.2))
        draw(f"{VIEW}/close_{index}.png", 24, 24, [(circle(12, 12, 11.5), disc), (cross, fore)])
        big_cross = any_of(segment(15, 13, 27, 25, 1.5), segment(27, 13, 15, 25, 1.5))
        draw(f"{VIEW}/close_max_{index}.png", 42, 42,
             [(rounded(0, 0, 42, 42, 0.1), (back[0], back[1], back[2], 120 + back[3] // 2)),
              (big_cross, fore)])


def arrows():
    for enabled, alpha in (("1", 255), ("0", 90)):
        back = (0, 0, 0, 110 if enabled == "1" else 50)
        fore = (255, 255, 255, alpha)
        left = any_of(segment(20, 23, 11, 33, 1.8), segment(11, 33, 20, 43, 1.8))
        right = any_of(segment(12, 23, 21, 33, 1.8), segment(21, 33, 12, 43, 1.8))
        draw(f"{VIEW}/left{enabled}.png", 32, 66, [(rounded(0, 0, 32, 66, 6), back), (left, fore)])
        draw(f"{VIEW}/right{enabled}.png", 32, 66, [(rounded(0, 0, 32, 66, 6), back), (right, fore)])


def panels():
    draw(f"{VIEW}/win_bg.png", 48, 48,
         [(rounded(2, 2, 46, 46, 8), (0, 0, 0, 40)), (rounded(6, 6, 42, 42, 6), (30, 32, 36, 235))])
    draw(f"{VIEW}/win_bg_2.png", 16, 16, [(rect(0, 0, 16, 16), (30, 32, 36, 235))])
    draw(f"{VIEW}/toolbar_bk.png", 60, 60, [(rounded(4, 4, 56, 56, 14), (0, 0, 0, 150))])
    draw(f"{VIEW}/num_tip.png", 50, 20, [(rounded(0, 0, 50, 20, 10), (0, 0, 0, 160))])


def placeholder():
    width, height = 240, 180
    frame = rounded(70, 45, 170, 125, 6)
    hole = rounded(76, 51, 164, 119, 3)
    hills = lambda x, y: y > 119 - (x - 76) * 0.6 if x < 118 else y > 94 + (x - 118) * 0.6  # noqa: E731
    draw(f"{VIEW}/unload_image.png", width, height,
         [(rect(0, 0, width, height), (0xEE, 0xF1, 0xF4, 255)),
          (frame, (0xB4, 0xBE, 0xC8, 255)), (hole, (0xEE, 0xF1, 0xF4, 255)),
          (lambda x, y: hole(x, y) and hills(x, y), (0xC8, 0xD0, 0xD8, 255)),
          (circle(145, 70, 7), (0xC8, 0xD0, 0xD8, 255)),
          (segment(60, 135, 180, 35, 2.5), (0xE0, 0x4B, 0x4B, 255))])


def clip():
    draw(f"{CLIP}/trans.png", 8, 8, [(rect(0, 0, 8, 8), (0, 0, 0, 128))])
    arms = {"left_top": (2, 2, 1, 1), "right_top": (54, 2, -1, 1),
            "left_bottom": (2, 54, 1, -1), "right_bottom": (54, 54, -1, -1)}
    for name, (x, y, sx, sy) in arms.items():
        corner = any_of(segment(x, y, x + 22 * sx, y, 2.5), segment(x, y, x, y + 22 * sy, 2.5))
        draw(f"{CLIP}/{name}.png", 56, 56, [(corner, BLUE)])
    for index, shade in ((1, (250, 250, 250, 255)), (2, (238, 244, 250, 255)), (3, (222, 232, 242, 255))):
        draw(f"{CLIP}/btnB5{index}.png", 76, 27,
             [(rounded(0, 0, 76, 27, 4), (0xCC, 0xCC, 0xCC, 255)), (rounded(1, 1, 75, 26, 3.5), shade)])


if __name__ == "__main__":
    os.makedirs(VIEW, exist_ok=True)
    os.makedirs(CLIP, exist_ok=True)
    tool_buttons()
    close_buttons()
    arrows()
    panels()
    placeholder()
    clip()
