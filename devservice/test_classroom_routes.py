"""Class rooms of the development service: the record of a demo course's room
with its chat room, starting the lesson that is on now, heartbeats, the
students' records, operation records with their result digit, the black list,
lesson-data registration and the trial application; numbers only in paths."""

import os
import sys
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import class_course_detail_routes  # noqa: E402
import class_course_routes  # noqa: E402
import classroom_routes  # noqa: E402
import login_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}
NOW = 1_800_000_000
ROOM = class_course_routes.DEMO_ROOM


class OneTeacher:
    def session_account(self, request):
        return {"user_id": "10001", "info": {"name": "王老师"}}


def unchecked(handler):
    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class RoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        app[login_routes.LOGIN] = {"accounts": OneTeacher()}
        class_course_routes.add_routes(app, SETTINGS, unchecked, clock=lambda: NOW)
        classroom_routes.add_routes(app, SETTINGS, unchecked, clock=lambda: NOW)
        class_course_detail_routes.add_routes(app, SETTINGS, unchecked)
        return app

    async def call(self, method, path, body=""):
        async with self.client.request(method, "/api" + path, data=body, headers=HEADERS) as response:
            return await response.json()

    async def state(self):
        async with self.client.get("/_control/classroom/state") as response:
            return await response.json()

    async def control(self, body):
        async with self.client.post("/_control/classroom", json=body) as response:
            return response.status

    def course(self):
        return self.app[class_course_routes.CLASS_COURSE]["courses"].find_room(ROOM)

    async def enter(self, room=ROOM, course_id=None):
        course_id = course_id or self.course()["course_id"]
        return await self.call("POST", "/class-room/teacher/enter/" + room, "courseId=" + course_id)

    async def test_the_demo_room_names_its_chat_room_and_the_lesson_on_now(self):
        reply = await self.enter()
        self.assertEqual(reply["code"], 0, reply)
        data = reply["data"]
        self.assertEqual(data["roomCtl"]["neteaseRoomId"], classroom_routes.chat_room_id(ROOM))
        self.assertGreater(data["roomCtl"]["maxUserCnt"], 0)
        self.assertTrue(data["canStartCourse"])
        self.assertFalse(data["reentryCourse"])
        self.assertNotIn("lessonId", data)
        [course] = data["courses"]
        self.assertEqual(course["id"], self.course()["course_id"])
        self.assertEqual(course["teacherName"], "王老师")
        self.assertEqual(course["itemId"], class_course_routes.Courses.current_lesson(
            self.app[class_course_routes.CLASS_COURSE]["courses"], self.course())["id"])
        self.assertTrue(course["itemId"].isdigit())

        started = await self.call("POST", "/class-room-course/teacher/start/" + ROOM)
        self.assertEqual(started["code"], 0, started)
        self.assertEqual(started["data"]["itemId"], int(course["itemId"]))
        self.assertEqual(started["data"]["lessonCount"], 1 + sum(
            1 for lesson in self.course()["lessons"] if lesson["phase"] == "end"))
        again = await self.enter()
        self.assertTrue(again["data"]["reentryCourse"])
        self.assertFalse(again["data"]["canStartCourse"])
        self.assertEqual(again["data"]["lessonId"], started["data"]["lessonId"])

        beat = await self.call("POST", "/class-room/teacher/heartbeat/" + ROOM,
                               "courseId=" + course["id"])
        self.assertEqual(beat["data"]["curTime"], NOW)
        self.assertEqual((await self.call("POST", "/class-room/teacher/leave/" + ROOM,
                                          "courseId=" + course["id"]))["code"], 0)
        [room] = (await self.state())["rooms"]
        self.assertEqual((room["heartbeats"], room["left"], room["entered"]), (1, 1, False))
        refused = await self.call("POST", "/class-room/teacher/heartbeat/" + ROOM,
                                  "courseId=" + course["id"])
        self.assertEqual(refused["code"], classroom_routes.NOT_ENTERED[0])

    async def detail(self):
        reply = await self.call("GET", "/series-course/course-info/" + self.course()["course_id"])
        return reply["data"]

    async def test_a_class_ended_in_the_room_waits_for_the_teacher_to_finish_it(self):
        course_id = "courseId=" + self.course()["course_id"]
        await self.enter()
        lesson_id = (await self.call("POST", "/class-room-course/teacher/start/" + ROOM))["data"]["itemId"]
        await self.call("POST", "/class-room/teacher/leave/" + ROOM, course_id)
        held = await self.detail()
        self.assertEqual((held["lessonId"], held["itemInClass"]["phase"]), (str(lesson_id), "out_use"))

        again = (await self.enter())["data"]
        self.assertEqual((again["reentryCourse"], again["canStartCourse"], again["lessonId"]),
                         (True, False, lesson_id))
        resumed = await self.call("POST", "/class-room-course/teacher/start/" + ROOM)
        self.assertEqual(resumed["data"]["lessonId"], lesson_id)
        self.assertEqual((await self.detail())["itemInClass"]["phase"], "in_use")
        await self.call("POST", "/class-room/teacher/leave/" + ROOM, course_id)

        finished = await self.call("POST", "/class-room-course/teacher/end/%d" % lesson_id)
        self.assertEqual(finished["code"], 0, finished)
        after = await self.detail()
        self.assertEqual((after["lessonId"], after["itemInClass"]), ("", {}))
        self.assertNotEqual(after["item"]["id"], str(lesson_id))
        next_time = (await self.enter())["data"]
        self.assertFalse(next_time["reentryCourse"])
        self.assertNotIn("lessonId", next_time)

    async def test_only_demo_rooms_have_class_channels(self):
        for channel, known in (("class_" + ROOM, True), ("class_31999", False), ("class_x", False),
                               ("call-1", False)):
            self.assertEqual(classroom_routes.is_class_channel(self.app, channel), known, channel)

    async def test_rooms_are_numbers_of_ongoing_courses_only(self):
        courses = self.app[class_course_routes.CLASS_COURSE]["courses"].courses
        rooms = [c["room_id"] for c in courses if c["status"] == class_course_routes.ONGOING]
        self.assertEqual(len(set(rooms)), len(rooms))
        self.assertTrue(all(room.isdigit() for room in rooms))
        self.assertEqual(await self.enter(course_id="9999"), {"code": 404, "msg": "教室不存在",
                                                                "data": None})
        self.assertEqual((await self.enter(room="424242"))["code"], 404)
        async with self.client.post("/api/class-room/teacher/enter/31001x",
                                    headers=HEADERS) as response:
            self.assertEqual(response.status, 404)
        self.assertEqual((await self.call("POST", "/class-room-course/teacher/start/" + ROOM))["code"],
                         classroom_routes.NOT_ENTERED[0])
        self.assertEqual((await self.enter(course_id=self.course()["course_id"] + "&courseId=1"))["code"],
                         404)

    async def test_controls_choose_how_entering_and_beating_answer(self):
        self.assertEqual(await self.control({"enter": "no_room_ctl"}), 200)
        self.assertNotIn("roomCtl", (await self.enter())["data"])
        self.assertEqual(await self.control({"enter": "fail", "heartbeat": "fail"}), 200)
        self.assertEqual((await self.enter())["code"], classroom_routes.ENTER_FAILED[0])
        self.assertEqual(await self.control({"enter": "ok"}), 200)
        await self.enter()
        beat = await self.call("POST", "/class-room/teacher/heartbeat/" + ROOM,
                               "courseId=" + self.course()["course_id"])
        self.assertEqual(beat["code"], classroom_routes.HEARTBEAT_FAILED[0])
        for bad in ({"enter": "maybe"}, {"heartbeat": 1}, {"trial": "Applying"}):
            self.assertEqual(await self.control(bad), 400, bad)
        self.assertEqual((await self.state())["heartbeat"], "fail")

    async def test_students_records_and_the_black_list_are_kept(self):
        cases = [
            ("/class-operation/stu-enter-room",
             "roomId=%s&stuId=2001&accid=s_lin_xiaoyu&name=%%E6%%9E%%97&enterTime=1800000000123" % ROOM, 0),
            ("/class-operation/stu-enter-room",
             "roomId=%s&stuId=2001&accid=s&name=a&enterTime=-1" % ROOM, 400),
            ("/class-operation/stu-enter-room", "roomId=1&stuId=2001&accid=s&name=a&enterTime=1", 400),
            ("/class-operation/stu-leave-room", "roomId=%s&stuId=2001" % ROOM, 0),
            ("/class-operation/stu-leave-room", "roomId=%s" % ROOM, 400),
            ("/class-room/black_list", "roomId=%s&studentId=2002" % ROOM, 0),
            ("/class-room/black_list", "roomId=%s&studentId=2002&studentId=2003" % ROOM, 400),
            ("/class-operation/add-record",
             "type=pc_classroom_err&roomId=%s&courseId=9001&lessonId=5&userId=&userType=0"
             "&result=0&resultMessage=LongTimeConnectChatroom" % ROOM, 0),
            ("/class-operation/add-record",
             "type=tea_open_classroom_video&roomId=&courseId=0&lessonId=0&userId=&userType=0", 0),
            # A NUL byte or a message without its result is no record.
            ("/class-operation/add-record",
             "type=x&roomId=&courseId=0&lessonId=0&userId=&userType=0&result=%00&resultMessage=m", 400),
            ("/class-operation/add-record",
             "type=x&roomId=&courseId=0&lessonId=0&userId=&userType=0&resultMessage=m", 400),
            ("/class-operation/add-record", "type=x", 400),
        ]
        for path, body, code in cases:
            self.assertEqual((await self.call("POST", path, body))["code"], code, (path, body))
        state = await self.state()
        self.assertEqual(state["student_entries"][0]["name"], "林")
        self.assertEqual(len(state["student_entries"]), 1)
        self.assertEqual(state["student_leaves"], [{"roomId": ROOM, "stuId": "2001"}])
        self.assertEqual(state["black_list"], {ROOM: ["2002"]})
        self.assertTrue(self.app[classroom_routes.CLASSROOM]["rooms"].is_black_listed(ROOM, "2002"))
        self.assertEqual([r.get("result") for r in state["records"]], ["0", None])

    async def test_lesson_data_goes_to_known_lessons_only(self):
        item = self.course()["lessons"][0]["id"]
        can_upload = "/class-room-course/teacher/can-upload-pdata/"
        self.assertTrue((await self.call("GET", can_upload + item))["data"])
        self.assertFalse((await self.call("GET", can_upload + "1"))["data"])
        path = "/course-resource/d25/add-or-update/%s/series-course"
        cases = [
            (item, "type=course-pdata-tea&key=3&content=https%3A%2F%2Fcdn.test%2Fa.gz", 0),
            (item, "type=course-pdata-tea&key=3&content=http%3A%2F%2Fcdn.test%2Fa.gz", 400),
            (item, "type=course-pdata-stu&key=3&content=https%3A%2F%2Fcdn.test%2Fa.gz", 400),
            (item, "type=course-pdata-tea&key=x&content=https%3A%2F%2Fcdn.test%2Fa.gz", 400),
            ("1", "type=course-pdata-tea&key=3&content=https%3A%2F%2Fcdn.test%2Fa.gz", 400),
        ]
        for target, body, code in cases:
            self.assertEqual((await self.call("POST", path % target, body))["code"], code, (target, body))
        self.assertEqual((await self.state())["registrations"],
                         [{"item": item, "key": "3", "content": "https://cdn.test/a.gz"}])

    async def test_the_trial_application_is_pending_once_sent(self):
        status = "/trial-course/application/status"
        self.assertEqual((await self.call("GET", status))["data"], {"status": "none"})
        self.assertEqual((await self.call("POST", "/trial-course/application"))["code"], 0)
        self.assertEqual((await self.call("GET", status))["data"], {"status": "applying"})
        self.assertEqual(await self.control({"trial": "passed"}), 200)
        self.assertEqual((await self.call("GET", status))["data"], {"status": "passed"})


if __name__ == "__main__":
    unittest.main()
