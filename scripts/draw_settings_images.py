#!/usr/bin/env python3
"""Draws the settings page's own pictures (standard library only): the about
panel's QR code of the mobile app, taken from the sign-in window's code, and
the speaker test's moving picture (an animated GIF).

Run from the source folder; the results are committed, so the build does not
need this script.
"""
import math
import os
import re
import struct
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


# The moving picture: a speaker whose sound waves light up one after another.
PLAY_WIDTH, PLAY_HEIGHT = 58, 48
PLAY_PALETTE = [(255, 255, 255), (0x00, 0x97, 0xdb), (0xc8, 0xe6, 0xf5), (0, 0, 0),
                (0, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0)]
GIF_MIN_CODE_SIZE = 3


def gif_codes(pixels):
    """LZW data of the GIF kind without compression: every pixel is its own
    code, and a clear code comes often enough that the code size never grows."""
    clear = 1 << GIF_MIN_CODE_SIZE
    run = clear - 2
    codes = []
    for start in range(0, len(pixels), run):
        codes.append(clear)
        codes.extend(pixels[start:start + run])
    codes.append(clear + 1)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += GIF_MIN_CODE_SIZE + 1
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray([GIF_MIN_CODE_SIZE])
    for start in range(0, len(out), 255):
        chunk = out[start:start + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def speaker_frame(lit):
    """Colour indexes of one frame: the speaker and lit of its three waves."""
    cx, cy = 18, PLAY_HEIGHT // 2
    pixels = []
    for y in range(PLAY_HEIGHT):
        for x in range(PLAY_WIDTH):
            colour = 0
            dy = abs(y - cy)
            if 8 <= x <= 13 and dy <= 5:
                colour = 1
            elif 14 <= x <= 21 and dy <= 5 + (x - 14) * 1.2:
                colour = 1
            else:
                distance = math.hypot(x - cx, y - cy)
                angle = abs(math.degrees(math.atan2(y - cy, x - cx)))
                for wave in range(3):
                    radius = 12 + wave * 7
                    if x > cx and angle <= 50 and abs(distance - radius) <= 1.5:
                        colour = 1 if wave < lit else 2
            pixels.append(colour)
    return pixels


def play_picture(out_path):
    palette = b"".join(bytes(c) for c in PLAY_PALETTE)
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", PLAY_WIDTH, PLAY_HEIGHT, 0xF2, 0, 0))
    data += palette
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for lit in range(4):
        data += b"\x21\xf9\x04\x00" + struct.pack("<H", 25) + b"\x00\x00"
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, PLAY_WIDTH, PLAY_HEIGHT, 0)
        data += gif_codes(speaker_frame(lit))
    data += b"\x3b"
    with open(out_path, "wb") as out:
        out.write(data)


def palette_png(out_path, width, height, indexes, palette):
    pixels = []
    for index in indexes:
        pixels.extend(palette[index] + (0 if index == 0 else 255,))
    write_png(out_path, width, height, pixels)


def camera_icon(out_path):
    """The camera page's placeholder: a camera body with its lens."""
    width, height = 41, 44
    indexes = []
    for y in range(height):
        for x in range(width):
            body = 4 <= x <= 36 and 12 <= y <= 36
            lens = math.hypot(x - 20, y - 24) <= 7.5
            lens_ring = math.hypot(x - 20, y - 24) <= 4
            top = 13 <= x <= 25 and 7 <= y <= 11
            colour = 1 if (body or top) else 0
            if lens and not lens_ring:
                colour = 2
            indexes.append(colour)
    palette_png(out_path, width, height, indexes, PLAY_PALETTE)


if __name__ == "__main__":
    os.makedirs("res/images/device", exist_ok=True)
    qr_picture("res/images/login/app_qrcode.svg", "res/images/device/qrcode.png")
    play_picture("res/images/device/play_24.gif")
    palette_png("res/images/device/play.png", PLAY_WIDTH, PLAY_HEIGHT, speaker_frame(3), PLAY_PALETTE)
    camera_icon("res/images/device/camera.png")
