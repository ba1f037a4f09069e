"""Courseware videos: a short test picture made with GStreamer on first request.

GET /media/lesson_clip.mp4 serves two seconds of H.264 in MP4 (320 x 240, 30 frames a
second, the index at the front so players can start before the end arrives), in
byte ranges too, as a CDN does: a player that seeks asks for one. The file is made once per service with gst-launch-1.0 (gstreamer1.0-tools, x264enc from
gstreamer1.0-plugins-ugly); without them the reply is 503 with the reason.
"""

import asyncio
import logging
import os
import shutil
import tempfile

from aiohttp import web

log = logging.getLogger(__name__)

KEY = web.AppKey("media", dict) if hasattr(web, "AppKey") else "media"
CLIP = "lesson_clip.mp4"
PIPELINE = ["videotestsrc", "num-buffers=60", "!", "video/x-raw,framerate=30/1,width=320,height=240",
            "!", "x264enc", "!", "mp4mux", "faststart=true", "!", "filesink"]


async def make_clip():
    """The clip's bytes, or raises RuntimeError with the reason it could not be made.

    The file lives in a temporary folder only while it is made: a service that is killed
    leaves nothing behind once the clip has been read."""
    gst = shutil.which("gst-launch-1.0")
    if gst is None:
        raise RuntimeError("gst-launch-1.0 is not installed (gstreamer1.0-tools)")
    with tempfile.TemporaryDirectory(prefix="vexa-media-") as folder:
        path = os.path.join(folder, CLIP)
        process = await asyncio.create_subprocess_exec(
            gst, "-q", *PIPELINE, "location=" + path,
            stdout=asyncio.subprocess.DEVNULL, stderr=asyncio.subprocess.PIPE)
        _, err = await process.communicate()
        if process.returncode != 0 or not os.path.exists(path) or os.path.getsize(path) == 0:
            raise RuntimeError("gst-launch-1.0 could not make the clip: " + err.decode("utf-8", "replace"))
        with open(path, "rb") as clip:
            return clip.read()


async def clip(request):
    state = request.app[KEY]
    async with state["lock"]:
        if state["clip"] is None:
            try:
                state["clip"] = await make_clip()
            except RuntimeError as e:
                log.warning("media: %s", e)
                return web.Response(status=503, text=str(e))
    return ranged(request, state["clip"], "video/mp4")


def ranged(request, body, content_type):
    """The body, or the one byte range the request asks for (206), or 416 for a range
    outside it. A range that does not parse is ignored, as HTTP says."""
    size = len(body)
    headers = {"Accept-Ranges": "bytes"}
    try:
        wanted = request.http_range
    except ValueError:
        wanted = slice(None, None)
    if wanted.start is None and wanted.stop is None:
        return web.Response(body=body, content_type=content_type, headers=headers)
    start, stop, _ = wanted.indices(size)
    if start >= stop:
        headers["Content-Range"] = "bytes */%d" % size
        return web.Response(status=416, headers=headers)
    headers["Content-Range"] = "bytes %d-%d/%d" % (start, stop - 1, size)
    return web.Response(status=206, body=body[start:stop], content_type=content_type, headers=headers)


def add_routes(app):
    app[KEY] = {"lock": asyncio.Lock(), "clip": None}
    app.router.add_get("/media/" + CLIP, clip)
