"""Class courses of the development service: demo courses in every tab, paging,
the creation of a course that then lists as not started, and the deletion of a
cancelled course only."""

import os
import sys
import unittest
from urllib.parse import quote

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import class_course_detail_routes  # noqa: E402
import class_course_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}
NOW = 1_800_000_000


def unchecked(handler):
    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class RoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        class_course_routes.add_routes(app, SETTINGS, unchecked, clock=lambda: NOW)
        class_course_detail_routes.add_routes(app, SETTINGS, unchecked)
        return app

    async def call(self, method, path, query="", body=""):
        async with self.client.request(method, path + ("?" + query if query else ""), data=body,
                                       headers=HEADERS) as response:
            return await response.json()

    async def tab(self, status, page=1, size=10):
        reply = await self.call("GET", "/api/course-plan/teacher-series/%d" % status,
                                "page=%d&pageSize=%d&status=%d" % (page, size, status))
        self.assertEqual(reply["code"], 0, reply)
        return reply["data"]

    async def test_every_tab_has_demo_courses_and_pages(self):
        ongoing, waiting, ended = await self.tab(1), await self.tab(0), await self.tab(2)
        self.assertTrue(ongoing and waiting and ended)
        self.assertEqual(ongoing[0]["item"]["phase"], "in_use")
        self.assertIn("cancel", [c["phase"] for c in ended])
        self.assertEqual(len(await self.tab(1, page=2, size=1)), 1)
        self.assertEqual(await self.tab(1, page=3, size=1), [])
        detail = await self.call("GET", "/api/series-course/course-info/%d" % ongoing[0]["course_id"])
        self.assertEqual(detail["data"]["roomId"], class_course_routes.DEMO_ROOM)
        self.assertTrue(detail["data"]["itemList"])
        share = await self.call("GET", "/api/share-class/get-share/%d/%s" % (
            ongoing[0]["course_id"], quote("二维码")))
        self.assertTrue(share["data"]["course_url"].endswith(str(ongoing[0]["course_id"])))

    async def test_a_created_course_lists_as_not_started_with_its_lessons(self):
        condition = await self.call("GET", "/api/series-course/create-condition")
        self.assertTrue(condition["data"]["authorization"])
        form = [("title", "函数&price=0"), ("price", "50"), ("cntOfItem", "2"),
                ("gradeId", "7"), ("discountId", "80"), ("timeDesc", "每周一"),
                ("listTitle", "第一讲：甲"), ("listTitle", "第二讲：乙"),
                ("listTime", str(NOW + 100)), ("listTime", str(NOW + 200)), ("listTime", str(NOW + 300)),
                ("listTime", str(NOW + 400))]
        body = "&".join("%s=%s" % (k, quote(v, safe="")) for k, v in form)
        created = await self.call("POST", "/api/series-course/create", body=body)
        self.assertEqual(created["code"], 0, created)
        self.assertEqual(created["data"]["title"], "函数&price=0")
        listed = [c for c in await self.tab(0) if c["course_id"] == created["data"]["course_id"]]
        self.assertEqual(len(listed), 1)
        self.assertEqual(listed[0]["cntOfItem"], 2)
        self.assertEqual(listed[0]["price"], 50)
        # The list shows the grade's name, as the form offered it, not its number.
        self.assertEqual(listed[0]["grade"], "初一")

    async def test_a_create_with_lessons_that_do_not_match_is_refused(self):
        for body in ("title=a&price=50&cntOfItem=2&listTitle=x&listTime=1&listTime=2",
                     "title=a&price=0&cntOfItem=1&listTitle=x&listTime=1&listTime=2",
                     "title=a&price=50&cntOfItem=1&listTitle=x&listTime=5&listTime=2",
                     "title=&price=50&cntOfItem=1&listTitle=x&listTime=1&listTime=2"):
            reply = await self.call("POST", "/api/series-course/create", body=body)
            self.assertEqual(reply["code"], 400, body)

    async def test_a_course_whose_first_lesson_has_begun_is_refused(self):
        cases = [("begun long ago", NOW - 86400, 400), ("begins this second", NOW, 400),
                 ("begins in a minute", NOW + 60, 0)]
        for name, start, code in cases:
            with self.subTest(name):
                body = "title=a&price=50&cntOfItem=2&listTitle=x&listTitle=y&listTime=%d&listTime=%d" \
                       "&listTime=%d&listTime=%d" % (NOW + 86400, NOW + 90000, start, start + 3600)
                reply = await self.call("POST", "/api/series-course/create", body=body)
                self.assertEqual(reply["code"], code, reply)
                if code:
                    self.assertEqual(reply["msg"], "第一节课的上课时间已过，请重新选择")

    async def test_grown_tabs_run_to_a_second_page_in_their_own_state(self):
        for status in (0, 1, 2):
            with self.subTest(status=status):
                before = len(await self.tab(status, size=100))
                async with self.client.post("/_control/class_course/grow",
                                            json={"status": status, "count": 12}) as response:
                    self.assertEqual(response.status, 200)
                    self.assertEqual((await response.json())["count"], before + 12)
                first, second = await self.tab(status), await self.tab(status, page=2)
                self.assertEqual((len(first), len(second)), (10, before + 2))
                grown = [c for c in first + second if "（" in c["title"]]
                self.assertEqual(len(grown), 12)
                for course in grown:
                    if status == 0:
                        self.assertGreater(course["startTime"], NOW)
                    elif status == 1:
                        self.assertLess(course["startTime"], NOW)
                        self.assertGreater(course["endTime"], NOW)
                    else:
                        self.assertLess(course["endTime"], NOW)

    async def test_grow_refuses_an_unknown_tab_or_count(self):
        for body in ({"status": 3, "count": 1}, {"status": True, "count": 1}, {"status": 0, "count": 0},
                     {"status": 0, "count": "2"}, {"status": 0}):
            async with self.client.post("/_control/class_course/grow", json=body) as response:
                self.assertEqual(response.status, 400, body)

    async def test_only_a_cancelled_course_is_deleted(self):
        ended = await self.tab(2)
        cancelled = next(c for c in ended if c["phase"] == "cancel")
        finished = next(c for c in ended if c["phase"] != "cancel")
        refused = await self.call("POST", "/api/course-plan/deleteSeries/%d" % finished["course_id"])
        self.assertEqual(refused["code"], 3501)
        deleted = await self.call("POST", "/api/course-plan/deleteSeries/%d" % cancelled["course_id"])
        self.assertEqual(deleted["code"], 0)
        self.assertNotIn(cancelled["course_id"], [c["course_id"] for c in await self.tab(2)])
        again = await self.call("POST", "/api/course-plan/deleteSeries/%d" % cancelled["course_id"])
        self.assertEqual(again["code"], 404)

    async def test_group_size_and_income(self):
        group = await self.call("GET", "/api/bargain-group/getGroupConfig/1")
        self.assertEqual(group["data"]["groupCount"], 2)
        course = (await self.tab(1))[0]
        income = await self.call("GET", "/api/class-course/getSerieIncomeDetails/%d" % course["course_id"])
        self.assertGreater(income["data"]["totalPrice"], income["data"]["dealPrice"])


if __name__ == "__main__":
    unittest.main()
