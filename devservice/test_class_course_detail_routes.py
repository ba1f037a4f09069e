"""One class course's detail: the current or next lesson by phase, students and
appraisals page by page, income of finished lessons only, cancelling only a
course not started, ending only a running lesson, and a deleted course."""

import os
import sys
import time
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import class_course_detail_routes  # noqa: E402
import class_course_routes  # noqa: E402
import hub_routes  # noqa: E402
import server  # noqa: E402
from test_class_course_routes import HEADERS, NOW, SETTINGS, unchecked  # noqa: E402
from test_hub_keep import settings  # noqa: E402


class DetailRoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        class_course_routes.add_routes(app, SETTINGS, unchecked, clock=lambda: NOW)
        class_course_detail_routes.add_routes(app, SETTINGS, unchecked)
        return app

    async def call(self, method, path, query=""):
        async with self.client.request(method, "/api" + path + ("?" + query if query else ""),
                                       headers=HEADERS) as response:
            return await response.json()

    def course(self, status, phase=None):
        courses = self.app[class_course_routes.CLASS_COURSE]["courses"].courses
        return next(c for c in courses if c["status"] == status and phase in (None, c["phase"]))

    async def detail(self, course):
        reply = await self.call("GET", "/series-course/course-info/%s" % course["course_id"])
        self.assertEqual(reply["code"], 0, reply)
        return reply["data"]

    async def test_current_lesson_by_phase(self):
        live = await self.detail(self.course(class_course_routes.ONGOING))
        self.assertEqual(live["roomId"], class_course_routes.DEMO_ROOM)
        self.assertEqual(live["itemInClass"]["phase"], "in_use")
        self.assertEqual(live["lessonId"], live["itemInClass"]["id"])
        self.assertFalse(live["cancel"])
        waiting = await self.detail(self.course(class_course_routes.NOT_STARTED))
        self.assertEqual((waiting["lessonId"], waiting["itemInClass"]), ("", {}))
        self.assertTrue(waiting["item"]["id"])
        self.assertTrue(waiting["cancel"])
        ended = await self.detail(self.course(class_course_routes.ENDED, "end"))
        self.assertEqual(ended["lessonId"], "")
        self.assertEqual(ended["phase"], "end")
        missing = await self.call("GET", "/series-course/course-info/424242")
        self.assertEqual(missing["code"], class_course_detail_routes.NOT_FOUND[0])

    async def test_a_demo_courses_schedule_names_the_weekdays_of_its_lessons(self):
        # The demo lessons fall every other day, on whatever weekdays the clock gives.
        for course in self.app[class_course_routes.CLASS_COURSE]["courses"].courses:
            title = (await self.detail(course))["timeDesc"]["title"]
            days, hours = title[len("每周"):].split(" ")
            starts = [time.localtime(lesson["startTime"]) for lesson in course["lessons"]]
            self.assertEqual(set(days.split("、")),
                             {"一二三四五六日"[start.tm_wday] for start in starts}, title)
            self.assertEqual(hours.split("-")[0], time.strftime("%H:%M", starts[0]), title)

    async def test_students_pages_with_friends_and_others(self):
        course_id = self.course(class_course_routes.ONGOING)["course_id"]
        pages = []
        for page in (1, 2, 3):
            reply = await self.call("GET", "/series-course/getClassStudentList/%s" % course_id,
                                    "page=%d&pageSize=10&courseId=%s" % (page, course_id))
            pages.append(reply["data"])
        self.assertEqual([len(p) for p in pages], [10, 2, 0])
        friends = {s["accid"]: s["ifFriend"] for s in pages[0]}
        self.assertTrue(friends["s_lin_xiaoyu"])
        origin = "http://%s:%d" % (self.server.host, self.server.port)
        self.assertEqual([s["portraitUrl"] for s in pages[0][:2]],
                         [origin + "/static/portrait/s_lin_xiaoyu.png", origin + "/static/portrait/s_zhao_ming.png"])
        self.assertIn(False, friends.values())
        bad = await self.call("GET", "/series-course/getClassStudentList/%s" % course_id, "page=0")
        self.assertEqual(bad["code"], 400)

    async def test_appraisals_of_finished_lessons_only_page_by_page(self):
        lessons = self.course(class_course_routes.ONGOING)["lessons"]
        finished = next(lesson for lesson in lessons if lesson["phase"] == "end")
        path = "/series-course-appraise/student/get-item-appraise/%s" % finished["id"]
        first = await self.call("GET", path, "page=1&pagesize=10&score=0")
        second = await self.call("GET", path, "page=2&pagesize=10&score=0")
        past = await self.call("GET", path, "page=3&pagesize=10&score=0")
        self.assertEqual([len(r["data"]["courseAppraiseList"]) for r in (first, second, past)],
                         [10, 2, 0])
        self.assertEqual(first["data"]["all"], 12)
        running = next(lesson for lesson in lessons if lesson["phase"] == "in_use")
        none = await self.call("GET", "/series-course-appraise/student/get-item-appraise/%s"
                               % running["id"], "page=1&pagesize=10&score=0")
        self.assertEqual(none["data"]["courseAppraiseList"], [])

    async def test_appraisals_are_never_dated_after_now(self):
        lessons = self.course(class_course_routes.ONGOING)["lessons"]
        long_ago = next(lesson for lesson in lessons if lesson["phase"] == "end")
        just_now = next(lesson for lesson in lessons if lesson["phase"] == "in_use")
        self.assertEqual((await self.call("POST", "/class-room-course/teacher/end/%s"
                                          % just_now["id"]))["code"], 0)
        for lesson in (long_ago, just_now):
            reply = await self.call("GET", "/series-course-appraise/student/get-item-appraise/%s"
                                    % lesson["id"], "page=1&pagesize=20&score=0")
            dates = [row["gmtAppraise"] for row in reply["data"]["courseAppraiseList"]]
            self.assertEqual(len(dates), class_course_detail_routes.APPRAISALS_PER_LESSON)
            self.assertTrue(all(date <= NOW for date in dates), (lesson["title"], dates))
            self.assertEqual(dates, sorted(set(dates), reverse=True), "newest first")

    async def test_income_counts_finished_lessons(self):
        live = self.course(class_course_routes.ONGOING)
        income = (await self.call("GET", "/class-course/getSerieIncomeDetails/%s"
                                  % live["course_id"]))["data"]
        finished = [lesson for lesson in live["lessons"] if lesson["phase"] == "end"]
        self.assertEqual(len(income["courseItems"]), len(finished))
        self.assertGreater(income["totalPrice"], income["dealPrice"])
        waiting = self.course(class_course_routes.NOT_STARTED)
        empty = (await self.call("GET", "/class-course/getSerieIncomeDetails/%s"
                                 % waiting["course_id"]))["data"]
        self.assertEqual((empty["courseItems"], empty["totalPrice"]), ([], 0))

    async def test_cancel_only_before_the_start_and_once(self):
        live = self.course(class_course_routes.ONGOING)
        refused = await self.call("POST", "/course-plan/delete/%s" % live["course_id"])
        self.assertEqual(refused["code"], class_course_detail_routes.NOT_CANCELLABLE[0])
        waiting = self.course(class_course_routes.NOT_STARTED)
        done = await self.call("POST", "/course-plan/delete/%s" % waiting["course_id"])
        self.assertEqual(done["code"], 0)
        shown = await self.detail(waiting)
        self.assertEqual((shown["phase"], shown["cancel"]), ("cancel", False))
        again = await self.call("POST", "/course-plan/delete/%s" % waiting["course_id"])
        self.assertEqual(again["code"], class_course_detail_routes.NOT_CANCELLABLE[0])

    async def test_ending_the_running_lesson_once(self):
        live = self.course(class_course_routes.ONGOING)
        lesson_id = (await self.detail(live))["lessonId"]
        self.assertEqual((await self.call("POST", "/class-room-course/teacher/end/%s"
                                          % lesson_id))["code"], 0)
        self.assertEqual((await self.detail(live))["lessonId"], "")
        again = await self.call("POST", "/class-room-course/teacher/end/%s" % lesson_id)
        self.assertEqual(again["code"], class_course_detail_routes.LESSON_NOT_RUNNING[0])
        async with self.client.get("/_control/class_course/detail/requests") as response:
            paths = [r["path"] for r in await response.json()]
        self.assertEqual(paths[-1], "/api/class-room-course/teacher/end/%s" % lesson_id)



class CourseTeamTest(unittest.TestCase):
    def test_each_courses_team_chat_is_a_team_of_the_hub(self):
        # The detail's "进班课群" opens the team the detail names; the hub must know it.
        app = server.make_app(settings(), 0, student_reply_ms=0)
        hub = app[hub_routes.HUB]["hub"]
        courses = app[class_course_routes.CLASS_COURSE]["courses"]
        teacher = server.load_json("im.json")["teacher"]["accid"]
        for course in courses.courses:
            with self.subTest(course["title"]):
                tid = class_course_detail_routes.detail(courses, course)["teamId"]
                self.assertIn(tid, hub.teams)
                team = hub.teams[tid]
                self.assertEqual(team["owner"], teacher)
                self.assertEqual(team["name"], course["title"])
                friends = [accid for _, accid, _, _, friend in course["enrolled"] if friend]
                self.assertEqual(team["members"], [teacher] + friends)

if __name__ == "__main__":
    unittest.main()
