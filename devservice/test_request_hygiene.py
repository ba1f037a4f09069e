"""Requests the service cannot read get a 400 with the reason and no traceback: bodies
that are not UTF-8, JSON nested too deep, a request line or header past the parser's limit."""

import os
import sys
import unittest

from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import server  # noqa: E402
from test_hub import settings  # noqa: E402

DEEP = "[" * 100000 + "]" * 100000
NOT_UTF8 = b"a=\xff\xfe&key=\xc3"
FORM = "application/x-www-form-urlencoded"
JSON = "application/json"
CONTROLS = ["/_control/misbehave", "/_control/hub/token", "/_control/qiniu/fail", "/_control/qiniu/lose_replies",
            "/_control/update", "/_control/captcha", "/_control/courseware/fail"]


class UnreadableRequestsTest(AioHTTPTestCase):
    async def get_application(self):
        return server.make_app(settings(), 0, student_reply_ms=0)

    async def answer(self, method, path, body=None, content_type=None, headers=None):
        headers = dict(headers or {})
        if content_type:
            headers["Content-Type"] = content_type
        if path.startswith("/_control"):
            headers[server.CONTROL_KEY_HEADER] = self.app[server.STATE]["control_key"]
        async with self.client.request(method, path, data=body, headers=headers) as reply:
            return reply.status, await reply.text()

    async def test_bodies_it_cannot_read_are_refused_with_the_reason(self):
        cases = [("POST", "/qiniu/", NOT_UTF8, FORM, "not UTF-8"),
                 ("POST", "/accessory/geetest/verify", DEEP, JSON, "nested deeper"),
                 ("POST", "/accessory/geetest/verify", b'{"challenge": "\xff"}', JSON, "not UTF-8"),
                 ("GET", "/_control/qiniu/object/x", None, None, "not base64")]
        cases += [("POST", path, DEEP, JSON, "nested deeper") for path in CONTROLS]
        cases += [("POST", path, NOT_UTF8, JSON, "not UTF-8") for path in CONTROLS]
        with self.assertNoLogs("aiohttp.server", "ERROR"), self.assertNoLogs("aiohttp.web", "ERROR"):
            for method, path, body, content_type, reason in cases:
                with self.subTest(path=path, reason=reason):
                    status, text = await self.answer(method, path, body, content_type)
                    self.assertEqual(status, 400, text)
                    self.assertIn(reason, text)

    async def test_a_request_line_or_header_past_the_limit_is_refused_in_one_log_line(self):
        cases = [("a long URL", "/health?x=" + "a" * 9000, {}),
                 ("a long header", "/health", {"X-Long": "a" * 9000})]
        for name, path, headers in cases:
            with self.subTest(name):
                with self.assertNoLogs("aiohttp.server", "ERROR"), self.assertLogs("service", "WARNING") as logged:
                    status, text = await self.answer("GET", path, headers=headers)
                self.assertEqual(status, 400, text)
                self.assertIn("Got more than", text)
                self.assertNotIn("Traceback", "\n".join(logged.output))

    async def test_readable_json_still_reaches_the_routes(self):
        status, text = await self.answer("POST", "/_control/captcha", '{"mode": "fail"}', JSON)
        self.assertEqual((status, text), (200, '{"mode": "fail"}'))
        status, text = await self.answer("POST", "/accessory/geetest/verify", "not json", JSON)
        self.assertEqual((status, text), (200, '{"passed": false}'))


if __name__ == "__main__":
    unittest.main()
