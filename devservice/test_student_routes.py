"""The students of the development service: the IM demo students with the
call service's numbers, their details, cards, lesson records with scores and
note pictures, error notes with pictures, paging past the end, the refusals,
and the control that grows the list."""

import json
import os
import sys
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase
from yarl import URL

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import courseware_routes  # noqa: E402
import lesson_services  # noqa: E402
import portraits  # noqa: E402
import student_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}
HERE = os.path.dirname(os.path.abspath(__file__))


def unchecked(handler):
    """The service's signature check left out: the body as it reads it."""

    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class StudentRoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        with open(os.path.join(HERE, "data", "im.json"), encoding="utf-8") as f:
            self.im = json.load(f)
        courseware_routes.add_routes(app, SETTINGS, unchecked)
        lesson_services.add_routes(app, SETTINGS, unchecked)
        student_routes.add_routes(app, SETTINGS, unchecked, self.im)
        portraits.add_routes(app)
        return app

    async def call(self, method, path, query="", body=""):
        async with self.client.request(method, "/api" + path + ("?" + query if query else ""),
                                       data=body, headers=HEADERS) as response:
            return await response.json()

    async def test_the_trial_notice_gives_what_the_trial_lessons_left_of_the_allowance(self):
        async def left(uid):
            return (await self.call("GET", "/v3/coupon/trial_course/1/%d/1" % uid))["data"]["remainTime"]
        self.assertEqual((await left(2001), await left(2002)), (30, 0))
        lessons = self.app[lesson_services.LESSONS]["lessons"]
        course = lessons.start({"parentId": "2001", "imId": "7001", "course_phase_type": "1"})[2]["courseId"]
        lessons.end(course)
        self.assertEqual((await left(2001), await left(2002)), (29, 0))

    async def test_the_demo_students_are_the_im_students_numbered_as_calls_number_them(self):
        reply = await self.call("GET", "/v3/relation/s", "page=1&pagesize=20")
        students = reply["data"]
        self.assertEqual([s["accid"] for s in students], [s["accid"] for s in self.im["students"]])
        self.assertEqual(students[0]["parent_id"], "2001")
        self.assertEqual(students[0]["parent_name"], "林小雨")
        self.assertEqual({c["code"] for c in students[0]["card_infos"]}, {"421310", "021000"})
        self.assertEqual(students[0]["province"], {"name": "浙江"})
        detail = (await self.call("GET", "/v3/scholar/stu-info/detail/2001"))["data"]
        self.assertEqual((detail["name"], detail["province"]), ("林小雨", "浙江"))
        info = (await self.call("GET", "/v3/scholar/stu-info/2002"))["data"]
        self.assertEqual(info["province"], "江苏")
        self.assertEqual(info["teachDuration"], {"name": "考前冲刺"})

    async def test_every_student_shows_a_portrait_of_its_own_that_the_service_serves(self):
        async with self.client.post("/_control/students/grow", json={"count": 7}) as response:
            self.assertEqual(response.status, 200)
        origin = "http://%s:%d" % (self.server.host, self.server.port)
        students = (await self.call("GET", "/v3/relation/s", "page=1&pagesize=20"))["data"]
        listed = [s["portrait_url"] for s in students]
        self.assertEqual(len(set(listed)), 7, "one portrait per student")
        for student, portrait in zip(students, listed):
            uid = student["parent_id"]
            with self.subTest(uid):
                self.assertTrue(portrait.startswith(origin + portraits.PATH), portrait)
                info = (await self.call("GET", "/v3/scholar/stu-info/" + uid))["data"]
                detail = (await self.call("GET", "/v3/scholar/stu-info/detail/" + uid))["data"]
                self.assertEqual((info["parent_portrait"], detail["portrait"]), (portrait, portrait))
                async with self.client.get(URL(portrait).path) as response:
                    body = await response.read()
                self.assertEqual((response.status, body[:4]), (200, b"\x89PNG"))

    async def test_lessons_page_with_scores_and_their_notes_are_pictures(self):
        first = (await self.call("GET", "/v3/online-course/stu-courses/2001", "page=1&size=10"))["data"]
        second = (await self.call("GET", "/v3/online-course/stu-courses/2001", "page=2&size=10"))["data"]
        past = (await self.call("GET", "/v3/online-course/stu-courses/2001", "page=9&size=10"))["data"]
        self.assertEqual((len(first), len(second), past), (10, 2, []))
        self.assertIn(None, [lesson["appraiseScore"] for lesson in first])
        self.assertEqual({lesson["appraiseScore"] for lesson in first} - {None}, {1, 3, 4, 5})
        student = (await self.call("GET", "/v3/relation/s", "page=1&pagesize=10"))["data"][0]
        self.assertEqual({(lesson["grade"], lesson["subject"]) for lesson in first + second},
                         {(student["grade"], student["subject"])})
        course = first[0]["courseId"]
        notes = (await self.call("GET", "/course-resource/d25/res/%d" % course,
                                 "courseType=online-course&resTypes=course-ppt&resTypes=course-note"
                                 "&resTypes=course-pic"))["data"]
        self.assertEqual([len(notes[k]) for k in ("course-note", "course-pic", "course-ppt")],
                         [2, 1, 2])
        url = notes["course-note"][0]["resContent"]
        async with self.client.get(url[url.index("/students/"):]) as response:
            body = await response.read()
        self.assertEqual((response.status, body[:2]), (200, b"\xff\xd8"))
        only_notes = (await self.call("GET", "/course-resource/d25/res/%d" % course,
                                      "courseType=online-course&resTypes=course-note"))["data"]
        self.assertEqual(list(only_notes), ["course-note"])

    async def test_error_notes_page_with_pictures_and_new_ones_today(self):
        first = (await self.call("GET", "/errorBook/find-stu-error",
                                 "parentId=2001&page=1&pageSize=10"))["data"]
        second = (await self.call("GET", "/errorBook/find-stu-error",
                                  "parentId=2001&page=2&pageSize=10"))["data"]
        self.assertEqual((len(first), len(second)), (10, 3))
        self.assertTrue(all(n["errorUrl"].endswith(".jpg") for n in first))
        days = {n["createTime"] // 86400 for n in first}
        self.assertGreater(len(days), 1)

    async def test_refusals_carry_their_codes(self):
        cases = [("GET", "/v3/scholar/stu-info/detail/9999", "", 404),
                 ("GET", "/v3/relation/s", "page=0&pagesize=10", 400),
                 ("GET", "/errorBook/find-stu-error", "parentId=x&page=1&pageSize=10", 400),
                 ("GET", "/course-resource/d25/res/200101", "courseType=online-course", 400),
                 ("GET", "/course-resource/d25/res/999999",
                  "courseType=online-course&resTypes=course-note", 404)]
        for method, path, query, code in cases:
            self.assertEqual((await self.call(method, path, query))["code"], code, path)

    async def test_changes_and_the_grow_control(self):
        await self.call("POST", "/v3/relation/read_card_info/2001")
        await self.call("POST", "/errorBook/insert",
                        body="parentId=2001&errorBook=%E9%94%99&ids=2001001&ids=2001002")
        await self.call("DELETE", "/v3/relation/del/2002")
        async with self.client.post("/_control/students/grow", json={"count": 30}) as response:
            self.assertEqual(response.status, 200)
        async with self.client.get("/_control/students/state") as response:
            state = await response.json()
        self.assertEqual(len(state["students"]), 29)
        self.assertEqual(state["read_cards"], [2001])
        self.assertEqual([(i["parentId"], i["ids"], i["errorBook"]) for i in state["inserted"]],
                         [("2001", [2001001, 2001002], "错")])
        async with self.client.post("/_control/students/grow", json={"count": -1}) as response:
            self.assertEqual(response.status, 400)

    async def test_an_error_book_from_notes_shows_in_the_library_error_book_tab(self):
        body = "parentId=2002&errorBook=%E6%9C%9F%E4%B8%AD%20%E9%94%99%E9%A2%98%26%E5%A4%8D%E4%B9%A0" \
               "&ids=2002003&ids=2002001"
        self.assertEqual((await self.call("POST", "/errorBook/insert", body=body))["code"], 0)
        books = (await self.call("GET", "/error_books", "folder_id=0&offset=0&limit=10"))["data"]["rows"]
        book = books[0]
        self.assertEqual((book["error_book_name"], book["user_name"], book["parent_id"]),
                         ("期中 错题&复习", "赵明", 2002))
        self.assertEqual(len(book["pages"]), 2)
        # The library answers addresses on the request's origin.
        self.assertTrue(book["pages"][0].startswith("http"))
        async with self.client.get(URL(book["pages"][0]).path) as response:
            page = await response.read()
        async with self.client.get("/students/pictures/note_2002003.jpg") as response:
            note = await response.read()
        self.assertEqual(page, note, "the book's first page is the first ticked note")

    async def test_error_book_refusals(self):
        cases = [("empty name", "parentId=2001&errorBook=&ids=2001001", 400),
                 ("only spaces", "parentId=2001&errorBook=%20%20&ids=2001001", 400),
                 ("21 characters", "parentId=2001&errorBook=" + "a" * 21 + "&ids=2001001", 400),
                 ("no notes", "parentId=2001&errorBook=ab", 400),
                 ("another student's note", "parentId=2001&errorBook=ab&ids=2002001", 400),
                 ("unknown student", "parentId=9999&errorBook=ab&ids=9999001", 404)]
        for name, body, code in cases:
            self.assertEqual((await self.call("POST", "/errorBook/insert", body=body))["code"], code,
                             name)
        books = (await self.call("GET", "/error_books", "folder_id=0&offset=0&limit=10"))["data"]["rows"]
        self.assertEqual(len(books), 2, "only the demo books")

    async def test_a_deleted_student_leaves_the_list(self):
        self.assertEqual((await self.call("DELETE", "/v3/relation/del/2001"))["code"], 0)
        students = (await self.call("GET", "/v3/relation/s", "page=1&pagesize=20"))["data"]
        self.assertNotIn("2001", [s["parent_id"] for s in students])
        self.assertEqual((await self.call("DELETE", "/v3/relation/del/2001"))["code"], 404)


class PresenceTest(unittest.TestCase):
    def test_presence_follows_the_online_state(self):
        students = [{"accid": "a", "name": "甲"}, {"accid": "b", "name": "乙", "online": True}]
        online = {"a"}
        roster = student_routes.Roster(students, online=lambda im: im["accid"] in online)
        self.assertEqual([s["parent_status"] for s in roster.students()], [0, 3])
        online.clear()
        self.assertEqual([s["parent_status"] for s in roster.students()], [3, 3])
        self.assertEqual([s["parent_status"] for s in student_routes.Roster(students).students()],
                         [3, 0], "without a hub, as the data says")


class RecordTimesTest(unittest.TestCase):
    def test_past_records_keep_their_times_as_the_clock_runs(self):
        now = [1_800_000_000]
        roster = student_routes.Roster([{"accid": "a", "name": "甲"}], clock=lambda: now[0])
        uid = roster.uid(0)
        lessons, notes = roster.lessons(uid), roster.notes(uid)
        now[0] += 3 * 3600
        self.assertEqual([l["gmtBegin"] for l in roster.lessons(uid)], [l["gmtBegin"] for l in lessons])
        self.assertEqual([n["createTime"] for n in roster.notes(uid)], [n["createTime"] for n in notes])
        self.assertLess(lessons[0]["gmtBegin"], now[0] - 3 * 3600, "a record of the past")


if __name__ == "__main__":
    unittest.main()
