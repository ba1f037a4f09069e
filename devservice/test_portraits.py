"""The demo portraits are served, and their addresses name the serving origin."""

import os
import struct
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from aiohttp import web  # noqa: E402
from aiohttp.test_utils import AioHTTPTestCase  # noqa: E402

import portraits  # noqa: E402


class AddressTest(unittest.TestCase):
    def test_only_a_bare_localhost_address_takes_the_serving_origin(self):
        request = mock.Mock(scheme="https", host="localhost:40123")
        cases = [
            ("https://localhost/static/portrait/teacher.png", "https://localhost:40123/static/portrait/teacher.png"),
            ("https://localhost:9/p.png", "https://localhost:9/p.png"),
            ("https://cdn.example.com/p.png", "https://cdn.example.com/p.png"),
            ("", ""),
        ]
        for address, expected in cases:
            with self.subTest(address):
                self.assertEqual(portraits.served_address(request, address), expected)


class PortraitRouteTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        portraits.add_routes(app)
        return app

    async def test_a_portrait_is_a_png_of_its_size_and_other_names_are_not_found(self):
        async with self.client.get(portraits.PATH + "teacher.png") as reply:
            self.assertEqual(reply.status, 200)
            body = await reply.read()
        self.assertTrue(body.startswith(b"\x89PNG\r\n\x1a\n"))
        self.assertEqual(struct.unpack(">II", body[16:24]), (portraits.SIZE, portraits.SIZE))
        async with self.client.get(portraits.PATH + "teacher.jpg") as reply:
            self.assertEqual(reply.status, 404)


if __name__ == "__main__":
    unittest.main()
