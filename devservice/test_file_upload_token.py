"""Upload tokens go to whoever is signed in, the demo session or a teacher's own."""

import asyncio
import json
import os
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import file_upload_token  # noqa: E402


class FakeRouter:
    def __init__(self):
        self.routes = {}

    def add_post(self, path, handler):
        self.routes[path] = handler


class FakeApp:
    def __init__(self):
        self.router = FakeRouter()


class FakeRequest:
    scheme = "https"
    host = "localhost:1"

    def __init__(self, headers):
        self.headers = headers


class UploadTokenTest(unittest.TestCase):
    def setUp(self):
        self.app = FakeApp()
        settings = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
        file_upload_token.add_routes(self.app, settings, lambda handler: handler)
        self.handler = self.app.router.routes["/api/file-upload/token"]

    def test_answers(self):
        body = "filename=log.zip&type=course-note"
        cases = [
            ("signed-in teacher", {"token": "t", "auth": "a"}, True, body, 0),
            ("demo session", {"token": "dt", "auth": "da"}, False, body, 0),
            ("no session", {"token": "t", "auth": "a"}, False, body, 300),
            ("unknown kind", {"token": "t", "auth": "a"}, True, "filename=x&type=other", 400),
        ]
        for name, headers, teacher, form, code in cases:
            with self.subTest(name):
                with mock.patch.object(file_upload_token.login_routes, "simple_info",
                                       return_value={"name": "t"} if teacher else None):
                    response = asyncio.run(self.handler(FakeRequest(headers), form))
                self.assertEqual(json.loads(response.text)["code"], code)


if __name__ == "__main__":
    unittest.main()
