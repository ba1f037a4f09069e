"""The network lines of the development service: the demo lines, switches that
move the line in use, the refusals and the reply shapes a control chooses."""

import os
import sys
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import settings_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}


def unchecked(handler):
    """The service's signature check left out: the body as it reads it."""

    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class LinesTest(unittest.TestCase):
    def setUp(self):
        self.lines = settings_routes.Lines()

    def in_use(self):
        return [line["channel"] for line in self.lines.lines if line["status"] == 1]

    def test_demo_lines_have_one_in_use_and_one_recommended(self):
        code, _, data = self.lines.listing()
        self.assertEqual(code, 0)
        self.assertGreaterEqual(len(data), 3)
        self.assertEqual(len(self.in_use()), 1)
        self.assertEqual(sum(1 for line in data if line["recommend"]), 1)

    def test_switches(self):
        cases = [({"channel": "cu-bj-02", "recommend": "false"}, "ok", 0, ["cu-bj-02"]),
                 ({"channel": "cm-gz-03", "recommend": "false"}, "fail", 500, ["cu-bj-02"]),
                 ({"channel": "nowhere", "recommend": "false"}, "ok", 404, ["cu-bj-02"]),
                 ({"channel": "cu-bj-02", "recommend": "yes"}, "ok", 400, ["cu-bj-02"]),
                 ({"channel": "cu-bj-02", "recommend": "true"}, "ok", 0, ["cu-bj-02"])]
        for form, mode, code, in_use in cases:
            with self.subTest(form=form, mode=mode):
                self.lines.switch_mode = mode
                self.assertEqual(self.lines.switch(form)[0], code)
                self.assertEqual(self.in_use(), in_use)
        self.assertEqual(len(self.lines.switches), len(cases))

    def test_list_modes_and_bad_controls(self):
        self.assertTrue(self.lines.control({"list": "object"}))
        self.assertIsInstance(self.lines.listing()[2], dict)
        self.assertTrue(self.lines.control({"list": "text_scores"}))
        self.assertIsInstance(self.lines.listing()[2][0]["score"], str)
        self.assertTrue(self.lines.control({"list": "fail"}))
        self.assertEqual(self.lines.listing()[0], 500)
        for body in ({"switch": "maybe"}, {"list": "all"}, {"lines": "x"}, {"lines": [1]}):
            with self.subTest(body):
                self.assertFalse(self.lines.control(body))
        self.assertEqual(self.lines.list_mode, "fail")


class RoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        settings_routes.add_routes(app, SETTINGS, unchecked)
        return app

    async def call(self, method, body=""):
        async with self.client.request(method, "/api/v3/common/channels", data=body,
                                       headers=HEADERS) as response:
            return await response.json()

    async def test_switch_shows_in_the_next_list(self):
        lines = (await self.call("GET"))["data"]
        self.assertEqual(lines[0]["name"], "电信线路")
        reply = await self.call("POST", "channel=ov-hk-04&recommend=false")
        self.assertEqual(reply["code"], 0)
        lines = (await self.call("GET"))["data"]
        self.assertEqual([line["channel"] for line in lines if line["status"] == 1], ["ov-hk-04"])
        async with self.client.get("/_control/settings/state") as response:
            state = await response.json()
        self.assertEqual(state["switches"], [{"channel": "ov-hk-04", "recommend": "false"}])

    async def test_control_fails_the_next_switch(self):
        async with self.client.post("/_control/settings/channels", json={"switch": "fail"}) as response:
            self.assertEqual(response.status, 200)
        self.assertEqual((await self.call("POST", "channel=cu-bj-02&recommend=false"))["code"], 500)
        async with self.client.post("/_control/settings/channels", json=[1]) as response:
            self.assertEqual(response.status, 400)


if __name__ == "__main__":
    unittest.main()
