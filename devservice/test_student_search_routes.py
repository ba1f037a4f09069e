"""The student search of the development service: names and remark names match,
the page is an offset, texts with reserved characters arrive as typed, and the
refusals."""

import json
import os
import sys
from urllib.parse import quote

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import student_routes  # noqa: E402
import student_search_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}
HERE = os.path.dirname(os.path.abspath(__file__))


def unchecked(handler):
    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class StudentSearchRoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        with open(os.path.join(HERE, "data", "im.json"), encoding="utf-8") as f:
            student_routes.add_routes(app, SETTINGS, unchecked, json.load(f))
        student_search_routes.add_routes(app, SETTINGS, unchecked)
        return app

    async def search(self, text, page=0, size=10):
        query = "query=%s&page=%s&pageSize=%s" % (quote(text, safe=""), page, size)
        async with self.client.get("/api/v3/relation/search-s?" + query, headers=HEADERS) as response:
            return await response.json()

    async def test_a_name_finds_the_student_with_numbers_flat_texts_and_trial_minutes(self):
        reply = await self.search("林")
        self.assertEqual(reply["code"], 0)
        [lin] = reply["data"]
        self.assertEqual((lin["parent_id"], lin["parent_name"], lin["accid"]), (2001, "林小雨", "s_lin_xiaoyu"))
        self.assertEqual((lin["province"], lin["teachDuration"]), ("浙江", "长期辅导"))
        self.assertEqual((lin["trialCourseRemainTime"], lin["trialCourseTotalTime"]), (30, 30))
        self.assertEqual(lin["portrait_url"], "http://%s:%d/static/portrait/s_lin_xiaoyu.png"
                         % (self.server.host, self.server.port))

    async def test_reserved_characters_arrive_as_typed_and_find_nobody(self):
        texts = ["a&b=c", "1+1", "100%", "\U0001F600", "林 "]
        for text in texts:
            reply = await self.search(text)
            self.assertEqual((reply["code"], reply["data"]), (0, []), text)
        async with self.client.get("/_control/students/searches") as response:
            self.assertEqual((await response.json())["searches"], texts)

    async def test_the_page_is_an_offset_and_paging_past_the_end_is_empty(self):
        self.app[student_routes.STUDENTS]["roster"].count = 25
        # The five IM students keep their names; the twenty made up are "…同学N".
        pages = [[s["parent_name"] for s in (await self.search("同学", offset))["data"]]
                 for offset in (0, 10, 20, 30)]
        self.assertEqual([len(p) for p in pages], [10, 10, 0, 0])
        self.assertEqual(len(set(pages[0] + pages[1])), 20)
        self.assertEqual(len((await self.search("同学", 15, 10))["data"]), 5)

    async def test_refusals(self):
        for page, size in (("x", 10), (0, 0), (-1, 10), (0, "1.5"), (0, 101)):
            self.assertEqual((await self.search("林", page, size))["code"], 400, (page, size))
