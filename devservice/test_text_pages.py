"""The service's text pages, at /pages/ and at the addresses the client opens them."""

import os
import sys

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import text_pages  # noqa: E402


class TextPagesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        text_pages.add_routes(app)
        return app

    async def test_the_clients_pages_are_served_with_their_titles_and_others_are_not_found(self):
        cases = [
            ("/agreement/service-agreement.html", 200, "服务协议"),
            ("/accessory/about-class/", 200, "关于班课"),
            ("/accessory/payment-rules/", 200, "课酬规则"),
            ("/pages/service_agreement.html", 200, "服务协议"),
            ("/pages/nothing.html", 404, None),
            ("/accessory/other/", 404, None),
        ]
        for path, status, title in cases:
            with self.subTest(path):
                async with self.client.get(path) as reply:
                    text = await reply.text()
                self.assertEqual(reply.status, status)
                if title:
                    self.assertEqual(reply.content_type, "text/html")
                    self.assertIn("<title>%s</title>" % title, text)
