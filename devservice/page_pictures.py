"""Page pictures for the whiteboard's downloads, made without an imaging library.

Served under /files/pages/: "page.png" (320 x 240, the service's test pattern),
"page" and "stu_rtsp_pic_page<n>_leaf<n>.png" for any page n (the same bytes under a name without
extension and under the names of pictures a student uploaded), "page.jpeg" (320 x 240, red on
the left half, blue on the right), "large.jpeg" (4000 x 3000, the same halves) and
"broken.png" (a PNG signature and garbage).
The JPEGs are baseline with one flat colour per 8 x 8 block: each block carries only
its DC coefficient, so the encoder below needs no DCT.
"""

import functools
import re
import struct

STUDENT_PICTURE = "stu_rtsp_pic_page%d_leaf%d.png"
STUDENT_PICTURE_PATH = re.compile(r"pages/stu_rtsp_pic_page([1-9][0-9]{0,3})_leaf\1\.png")
RED = (255, 0, 0)
BLUE = (0, 0, 255)

# The standard luminance DC Huffman table every baseline JPEG decoder knows (ITU T.81).
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
# One AC code only: end of block, "0".
AC_BITS = [1] + [0] * 15
AC_VALUES = [0x00]
QUANT = 8  # a flat block's DC is 8 x (value - 128): quantised, value - 128


def halves(x, y, width, height):
    return RED if x < width // 2 else BLUE


def _codes(bits, values):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, length):
        self.acc = (self.acc << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.acc >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.count) - 1

    def finish(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def _ycbcr(rgb):
    r, g, b = rgb
    y = 0.299 * r + 0.587 * g + 0.114 * b
    cb = -0.168736 * r - 0.331264 * g + 0.5 * b + 128
    cr = 0.5 * r - 0.418688 * g - 0.081312 * b + 128
    return [max(0, min(255, int(round(v)))) - 128 for v in (y, cb, cr)]


def _segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def make_jpeg(width, height, colour=halves):
    """A baseline JPEG of width x height (multiples of 8), one colour per block."""
    dc_codes = _codes(DC_BITS, DC_VALUES)
    eob_code, eob_length = _codes(AC_BITS, AC_VALUES)[0]
    writer = _BitWriter()
    previous = [0, 0, 0]
    for by in range(height // 8):
        for bx in range(width // 8):
            for c, value in enumerate(_ycbcr(colour(bx * 8, by * 8, width, height))):
                diff = value - previous[c]
                previous[c] = value
                size = abs(diff).bit_length()
                code, length = dc_codes[size]
                writer.put(code, length)
                if size:
                    writer.put(diff if diff > 0 else diff - 1, size)
                writer.put(eob_code, eob_length)
    components = b"".join(struct.pack(">BBB", i, 0x11, 0) for i in (1, 2, 3))
    return (b"\xff\xd8"
            + _segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
            + _segment(0xDB, b"\x00" + bytes([QUANT] * 64))
            + _segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + components)
            + _segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALUES))
            + _segment(0xC4, b"\x10" + bytes(AC_BITS) + bytes(AC_VALUES))
            + _segment(0xDA, b"\x03" + b"".join(struct.pack(">BB", i, 0) for i in (1, 2, 3))
                       + b"\x00\x3f\x00")
            + writer.finish() + b"\xff\xd9")


@functools.lru_cache(maxsize=1)
def page_files(make_png):
    """The pictures by their name under /files/; make_png(width, height) gives a PNG."""
    png = make_png(320, 240)
    return {
        "pages/page.png": png,
        "pages/page": png,
        "pages/page.jpeg": make_jpeg(320, 240),
        "pages/large.jpeg": make_jpeg(4000, 3000),
        "pages/broken.png": b"\x89PNG\r\n\x1a\n" + b"not a picture" * 8,
    }


def student_picture(page):
    """The name of the picture a student uploads onto that page."""
    return STUDENT_PICTURE % (page, page)


def page_file(make_png, name):
    """The picture of that name under /files/, or None."""
    if STUDENT_PICTURE_PATH.fullmatch(name):
        name = "pages/page.png"
    return page_files(make_png).get(name)
