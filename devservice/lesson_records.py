"""The lessons' command records, as the client's synchronisation download reads them.

Every lesson command text that passes a lesson's data channel (signalling channel or RTS
conference) from either side is kept per channel id in arrival order, and so is every text of
the channel's tablet WebSocket channel, apart. GET /tablet/external/channel/{id}.gz serves the
data channel's texts, or the tablet channel's when the data channel carried none (the teacher
sends each text on both, so joining them would double every command), as one file of records:
a 4-byte little-endian length (the 8 header bytes included), 4 zero bytes and the command text;
the command types are the ones that travelled. An unknown channel is 404.

Bounds: ids as the hub reads them (1 to 64 characters, no "/" or control characters); at most
1024 channels and 16 MiB of text per channel, beyond which texts are dropped with a log line.
"""

import logging
import re
import struct

from aiohttp import web

log = logging.getLogger("lesson_records")

ROUTE = "/tablet/external/channel/{file}"
ID = re.compile(r"^[^/\x00-\x1f\x7f]{1,64}$")
MAX_CHANNELS = 1024
MAX_CHANNEL_BYTES = 16 * 1024 * 1024
RECORDS = web.AppKey("lesson_records", object) if hasattr(web, "AppKey") else "lesson_records"


def record(text):
    data = text.encode("utf-8")
    return struct.pack("<ii", len(data) + 8, 0) + data


class LessonTexts:
    """The texts of one kind of channel, per channel id."""

    def __init__(self, max_channel_bytes=MAX_CHANNEL_BYTES):
        self.channels = {}
        self.max_channel_bytes = max_channel_bytes
        # The bytes each channel holds, kept as they come: adding stays cheap in a long lesson.
        self.sizes = {}

    def add(self, channel, text):
        if not isinstance(channel, str) or not ID.match(channel) or not isinstance(text, str):
            return
        if channel not in self.channels and len(self.channels) >= MAX_CHANNELS:
            log.info("lesson records: too many channels, %s not kept", channel)
            return
        kept = self.channels.setdefault(channel, [])
        held = self.sizes.get(channel, 0)
        if held + len(text) > self.max_channel_bytes:
            log.info("lesson records: channel %s over its bound, text dropped", channel)
            return
        data = record(text)
        kept.append(data)
        self.sizes[channel] = held + len(data)

    def file(self, channel):
        kept = self.channels.get(channel)
        return None if kept is None else b"".join(kept)


class LessonRecords:
    def __init__(self):
        self.data = LessonTexts()
        self.tablet = LessonTexts()

    def file(self, channel):
        data = self.data.file(channel)
        return data if data else self.tablet.file(channel)


async def download(request):
    name = request.match_info["file"]
    channel = name[:-3] if name.endswith(".gz") else None
    data = request.app[RECORDS].file(channel) if channel else None
    if data is None:
        raise web.HTTPNotFound(text="no such lesson channel")
    return web.Response(body=data, content_type="application/octet-stream")


def add_routes(app):
    records = LessonRecords()
    app[RECORDS] = records
    app.router.add_get(ROUTE, download)
    return records
