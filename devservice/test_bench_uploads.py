"""The benchmark's receivers digest what streams in: a multipart deck and a block
upload of two blocks come back as their size and SHA-256; out-of-order requests fail."""

import hashlib
import os
import sys
import unittest
import zlib

import aiohttp
from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bench_uploads  # noqa: E402

CHUNK = 256 * 1024
FILE = bytes((i * 7 + i // 251) % 256 for i in range(bench_uploads.BLOCK_SIZE + 300 * 1024))


class BenchUploadsTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        bench_uploads.add_routes(app)
        return app

    async def post(self, path, data):
        async with self.client.post(bench_uploads.PREFIX + path, data=data) as response:
            return response.status, await response.json()

    async def put_block(self, data):
        status, reply = await self.post("/mkblk/%d" % len(data), data[:CHUNK])
        for offset in range(CHUNK, len(data), CHUNK):
            self.assertEqual(status, 200, reply)
            self.assertEqual(reply["crc32"], zlib.crc32(data[offset - CHUNK:offset]))
            status, reply = await self.post("/bput/%s/%d" % (reply["ctx"], offset),
                                            data[offset:offset + CHUNK])
        self.assertEqual((status, reply["offset"]), (200, len(data)))
        return reply["ctx"]

    async def last(self):
        async with self.client.get("/_bench/last") as response:
            return await response.json()

    async def test_a_deck_comes_back_as_its_size_and_digest(self):
        form = aiohttp.FormData()
        form.add_field("token", "x")
        form.add_field("upload_files", FILE, filename="deck.pdf")
        async with self.client.post("/_bench/upload/deck", data=form) as response:
            reply = await response.json()
        self.assertEqual(reply["code"], 0)
        self.assertEqual((reply["data"]["size"], reply["data"]["sha256"]),
                         (len(FILE), hashlib.sha256(FILE).hexdigest()))
        self.assertEqual(await self.last(), {"size": len(FILE),
                                             "sha256": hashlib.sha256(FILE).hexdigest()})
        self.assertEqual(await self.last(), {})

    async def test_two_blocks_make_the_file_and_its_digest(self):
        first = await self.put_block(FILE[:bench_uploads.BLOCK_SIZE])
        second = await self.put_block(FILE[bench_uploads.BLOCK_SIZE:])
        status, reply = await self.post("/mkfile/%d/key/a2V5" % len(FILE), first + "," + second)
        self.assertEqual(status, 200, reply)
        self.assertEqual((reply["size"], reply["hash"]),
                         (len(FILE), hashlib.sha256(FILE).hexdigest()))
        self.assertEqual(await self.last(), {"size": len(FILE),
                                             "sha256": hashlib.sha256(FILE).hexdigest()})

    async def test_requests_out_of_order_fail(self):
        block = FILE[:CHUNK * 2]
        _, reply = await self.post("/mkblk/%d" % len(block), block[:CHUNK])
        context = reply["ctx"]
        cases = [
            ("a chunk at a wrong offset", "/bput/%s/%d" % (context, 1), block[CHUNK:], 701),
            ("a chunk of an unknown context", "/bput/b9_0/%d" % CHUNK, block[CHUNK:], 701),
            ("a chunk beyond its block", "/bput/%s/%d" % (context, CHUNK), block, 400),
            ("a block before the last is whole", "/mkblk/%d" % CHUNK, block[:CHUNK], 400),
            ("a file the blocks do not make", "/mkfile/%d/key/a2V5" % len(block), context, 400),
        ]
        for name, path, body, status in cases:
            with self.subTest(name):
                self.assertEqual((await self.post(path, body))[0], status)
        self.assertEqual(await self.last(), {})


if __name__ == "__main__":
    unittest.main()
