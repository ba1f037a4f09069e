"""The test video is made once and served as MP4."""

import os
import shutil
import sys
import tempfile
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import media_routes  # noqa: E402


@unittest.skipIf(shutil.which("gst-launch-1.0") is None, "gst-launch-1.0 is not installed")
class MediaRoutesTest(AioHTTPTestCase):
    def setUp(self):
        # The service's temporary files go to a folder of the test's own, to see what stays.
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        self.addCleanup(setattr, tempfile, "tempdir", tempfile.tempdir)
        tempfile.tempdir = self.scratch.name
        super().setUp()

    async def get_application(self):
        app = web.Application()
        media_routes.add_routes(app)
        return app

    async def test_the_clip_is_an_mp4_made_once(self):
        replies = []
        for _ in range(2):
            async with self.client.get("/media/lesson_clip.mp4") as response:
                self.assertEqual(response.status, 200)
                self.assertEqual(response.content_type, "video/mp4")
                replies.append(await response.read())
        self.assertEqual(replies[0][4:8], b"ftyp")
        self.assertEqual(replies[0], replies[1])
        self.assertEqual(os.listdir(self.scratch.name), [], "the clip's folder is removed once read")
        async with self.client.get("/media/other.mp4") as response:
            self.assertEqual(response.status, 404)

    async def test_a_player_gets_the_byte_range_it_asks_for(self):
        async with self.client.get("/media/lesson_clip.mp4") as response:
            self.assertEqual(response.headers["Accept-Ranges"], "bytes")
            whole = await response.read()
        size = len(whole)
        cases = [("bytes=100-199", 206, whole[100:200], "bytes 100-199/%d" % size),
                 ("bytes=%d-" % (size - 10), 206, whole[-10:], "bytes %d-%d/%d" % (size - 10, size - 1, size)),
                 ("bytes=-16", 206, whole[-16:], "bytes %d-%d/%d" % (size - 16, size - 1, size)),
                 ("bytes=%d-" % size, 416, b"", "bytes */%d" % size),
                 ("bytes=5-2", 200, whole, None)]
        for header, status, body, content_range in cases:
            with self.subTest(header):
                async with self.client.get("/media/lesson_clip.mp4", headers={"Range": header}) as response:
                    self.assertEqual(response.status, status)
                    self.assertEqual(response.headers.get("Content-Range"), content_range)
                    self.assertEqual(await response.read(), body)


if __name__ == "__main__":
    unittest.main()
