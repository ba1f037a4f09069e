"""The demo accounts' portraits under /static/portrait/ (the teachers', the students' by
their IM accounts), and their addresses: the demo data names them on "https://localhost/",
which only the serving origin can complete."""

import struct
import urllib.parse
import zlib

from aiohttp import web

from transfers import png_chunk

PATH = "/static/portrait/"
SIZE = 96
# A colour per picture name, so that two teachers' portraits differ.
COLOURS = [(0x4a, 0x90, 0xe2), (0xf5, 0xa6, 0x23), (0x7e, 0xd3, 0x21), (0xbd, 0x10, 0xe0)]


def portrait_png(name):
    """A head and shoulders in white on a coloured ground."""
    colour = bytes(COLOURS[zlib.crc32(name.encode("utf-8")) % len(COLOURS)])
    white = b"\xff\xff\xff"
    rows = []
    for y in range(SIZE):
        row = bytearray(b"\x00")
        for x in range(SIZE):
            head = (x - 48) ** 2 + (y - 38) ** 2 <= 18 ** 2
            shoulders = y >= 66 and (x - 48) ** 2 + (y - 100) ** 2 <= 34 ** 2
            row += white if head or shoulders else colour
        rows.append(bytes(row))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(b"".join(rows))) + png_chunk(b"IEND", b""))


def address(name):
    """A demo portrait's address as the demo data names it; served_address completes it."""
    return "https://localhost%s%s.png" % (PATH, name)


def served_address(request, address):
    """The address with the serving origin in place of a bare "localhost" one."""
    if not isinstance(address, str):
        return address
    parts = urllib.parse.urlsplit(address)
    if parts.hostname != "localhost" or parts.port is not None:
        return address
    return urllib.parse.urlunsplit((request.scheme, request.host, parts.path, parts.query, parts.fragment))


async def portrait(request):
    name = request.match_info["name"]
    if not name.endswith(".png") or "/" in name:
        raise web.HTTPNotFound()
    return web.Response(body=portrait_png(name[:-4]), content_type="image/png")


def add_routes(app):
    app.router.add_get(PATH + "{name}", portrait)
