"""The teacher homepage of the development service: the two demo teachers'
profiles, appraisal pages up to and past the end, frame addresses and pictures."""

import os
import struct
import sys
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import teacher_homepage_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}
ORIGIN = "https://127.0.0.1:8443"


def unchecked(handler):
    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class HomepagesTest(unittest.TestCase):
    def setUp(self):
        self.pages = teacher_homepage_routes.Homepages(now=1_700_000_000)

    def test_full_profile_has_shows_cases_with_line_feeds_and_served_addresses(self):
        code, _, data = self.pages.detail("10001", ORIGIN)
        self.assertEqual(code, 0)
        self.assertEqual(data["teachingShowVideos"], [{"video": ORIGIN + "/media/lesson_clip.mp4"}])
        self.assertEqual(len(data["teachingResultPics"]), 2)
        self.assertTrue(all(url.startswith(ORIGIN + "/static/homepage/") for url in data["teachingResultPics"]))
        self.assertTrue(data["portraitUrl"].startswith(ORIGIN))
        cases = data["teachingExperience"]["successCases"]
        self.assertTrue(any("\n" in case["detail"] for case in cases))

    def test_teacher_without_shows_and_unknown_teacher(self):
        code, _, data = self.pages.detail("10002", ORIGIN)
        self.assertEqual(code, 0)
        for absent in ("teachingShowVideos", "teachingResultPics"):
            self.assertNotIn(absent, data)
        self.assertNotIn("successCases", data["teachingExperience"])
        self.assertEqual(self.pages.appraisals("10002", {"page": "1"}, ORIGIN)[2]["appraiseList"], [])
        self.assertEqual(self.pages.detail("99", ORIGIN)[0], 404)

    def test_appraisal_pages_up_to_and_past_the_end(self):
        cases = [({"page": "1", "pagesize": "10"}, 0, 10), ({"page": "3", "pagesize": "10"}, 0, 3),
                 ({"page": "4", "pagesize": "10"}, 0, 0), ({"page": "0"}, 400, None),
                 ({"page": "x"}, 400, None), ({"page": "1", "pagesize": "1000"}, 400, None)]
        for query, code, rows in cases:
            with self.subTest(query=query):
                got_code, _, data = self.pages.appraisals("10001", query, ORIGIN)
                self.assertEqual(got_code, code)
                if rows is not None:
                    self.assertEqual(len(data["appraiseList"]), rows)
                    self.assertEqual(data["all"], 23)
        first = self.pages.appraisals("10001", {"page": "1"}, ORIGIN)[2]
        self.assertEqual(first["perfect"] + first["good"] + first["bad"], 23)
        times = [row["gmtAppraise"] for row in first["appraiseList"]]
        self.assertEqual(times, sorted(times, reverse=True))

    def test_vframe(self):
        self.assertEqual(self.pages.vframe("lesson_clip.mp4", ORIGIN),
                         {"code": 0, "url": ORIGIN + "/static/homepage/show_frame.png"})
        self.assertEqual(self.pages.vframe("other.mp4", ORIGIN)["code"], 404)
        self.pages.vframe_mode = "empty"
        self.assertNotEqual(self.pages.vframe("lesson_clip.mp4", ORIGIN)["code"], 0)


class RoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        teacher_homepage_routes.add_routes(app, SETTINGS, unchecked)
        return app

    async def get_json(self, path, headers=HEADERS):
        async with self.client.get(path, headers=headers) as response:
            return await response.json()

    async def test_detail_uses_the_origin_asked(self):
        reply = await self.get_json("/api/scholar/detail/10001")
        self.assertEqual(reply["code"], 0)
        host = reply["data"]["teachingResultPics"][0].split("/")[2]
        self.assertEqual(host, "127.0.0.1:%d" % self.server.port)

    async def test_appraisal_page_and_frame_through_the_routes(self):
        page = await self.get_json("/api/class-course-appraise/teacher/10001?page=3&pagesize=10&score=0")
        self.assertEqual(len(page["data"]["appraiseList"]), 3)
        frame = await self.get_json("/api/qiniu-vframe/get/lesson_clip.mp4")
        self.assertEqual(frame["data"]["code"], 0)
        async with self.client.get("/_control/teacher_homepage/requests") as response:
            asked = [row["path"] for row in await response.json()]
        self.assertEqual(asked, ["/api/class-course-appraise/teacher/10001", "/api/qiniu-vframe/get/lesson_clip.mp4"])

    async def test_pictures_are_pngs_and_others_404(self):
        async with self.client.get("/static/homepage/show_frame.png") as response:
            body = await response.read()
        self.assertEqual(body[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", body[16:24]), (320, 240))
        async with self.client.get("/static/homepage/..%2Fsecret.png") as response:
            self.assertEqual(response.status, 404)

    async def test_control_empties_frames_and_refuses_unknown_modes(self):
        async with self.client.post("/_control/teacher_homepage", json={"vframe": "empty"}) as response:
            self.assertEqual(response.status, 200)
        self.assertEqual((await self.get_json("/api/qiniu-vframe/get/lesson_clip.mp4"))["data"]["code"], 1)
        async with self.client.post("/_control/teacher_homepage", json={"vframe": "later"}) as response:
            self.assertEqual(response.status, 400)


if __name__ == "__main__":
    unittest.main()
