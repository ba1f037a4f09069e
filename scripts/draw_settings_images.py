#!/usr/bin/env python3
"""Draws the settings page's own pictures (PNG, standard library only): the
about panel's QR code of the mobile app, taken from the sign-in window's code.

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from draw_ui_kit_images import write_png  # noqa: E402

MODULE_PIXELS = 6
INK = (0x22, 0x22, 0x22, 255)
PAPER = (255, 255, 255, 255)


def qr_modules(svg_path):
    """The dark modules and the side length of the app's QR code picture."""
    with open(svg_path, encoding="utf-8") as f:
        text = f.read()
    side = int(re.search(r'viewBox="0 0 (\d+) \d+"', text).group(1))
    dark = {(int(x), int(y)) for x, y in re.findall(r"M(\d+) (\d+)h1v1h-1z", text)}
    return side, dark


def qr_picture(svg_path, out_path):
    side, dark = qr_modules(svg_path)
    size = side * MODULE_PIXELS
    pixels = []
    for y in range(size):
        for x in range(size):
            pixels.extend(INK if (x // MODULE_PIXELS, y // MODULE_PIXELS) in dark else PAPER)
    write_png(out_path, size, size, pixels)


if __name__ == "__main__":
    os.makedirs("res/images/device", exist_ok=True)
    qr_picture("res/images/login/app_qrcode.svg", "res/images/device/qrcode.png")
