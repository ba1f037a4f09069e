"""Class rooms of the development service: each ongoing demo class course has a
class room (class_course_routes) whose record names the IM chat room that the
teacher creates by entering it on the hub (roomCtl) and the class's Agora
channel. The teacher enters, starts the current lesson, beats and leaves;
leaving a started class ends it in the room, and the lesson then waits for the
teacher to finish it on the course's detail (or to carry on with it). The
service keeps the students' enter and leave records, the operation records,
the room's black list, the teacher's lesson-data registrations (after asking
whether a lesson may take data) and the trial-course application. Changes last
for the run (until /_control/reset).

Test controls:
  GET  /_control/classroom/state  the rooms and everything recorded.
  POST /_control/classroom {"enter": "ok" | "no_room_ctl" | "fail",
                            "heartbeat": "ok" | "fail",
                            "trial": "none" | "applying" | "passed"}
       chooses how the next entries and heartbeats answer and sets the
       teacher's trial application.
"""

import json
import re
import time

from aiohttp import web

import class_course_routes
import login_routes
from control_body import json_object
from signing import decode_pairs

CLASSROOM = web.AppKey("classroom", dict) if hasattr(web, "AppKey") else "classroom"
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
NO_ROOM = (404, "教室不存在")
NOT_ENTERED = (3601, "请先进入教室")
NOT_NOW = (3602, "当前没有可以开始的课")
ENTER_FAILED = (3603, "进入教室失败，请稍后再试")
HEARTBEAT_FAILED = (3604, "心跳失败")
# Chat rooms of the hub are numbered apart from everything else of the service.
CHAT_ROOM_BASE = 7_000_000
MAX_USERS = 30
MAX_RECORDS = 1000
ENTER_MODES = ("ok", "no_room_ctl", "fail")
HEARTBEAT_MODES = ("ok", "fail")
TRIAL_STATES = ("none", "applying", "passed")
PDATA_TYPE = "course-pdata-tea"
RECORD_FIELDS = ("type", "roomId", "courseId", "lessonId", "userId", "userType")


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _params(request, body):
    """Each key's one value; a key sent twice reads as missing."""
    pairs = decode_pairs(request.rel_url.raw_query_string) + decode_pairs(body)
    params, repeated = {}, set()
    for key, value in pairs:
        name = key.decode("utf-8", "replace")
        if name in params:
            repeated.add(name)
        params[name] = value.decode("utf-8", "replace")
    return {k: v for k, v in params.items() if k not in repeated}


def _decimal(text):
    return isinstance(text, str) and text.isascii() and text.isdigit() and len(text) <= 18


def is_class_channel(app, channel):
    """Whether the channel is a demo class room's ("class_" and the room number)."""
    match = re.fullmatch(r"class_([0-9]{1,18})", channel)
    return bool(match) and CLASSROOM in app and app[CLASSROOM]["rooms"].room(match.group(1)) is not None


def chat_room_id(room_number):
    """The hub chat room of a class room."""
    return CHAT_ROOM_BASE + int(room_number) % CHAT_ROOM_BASE


class Classrooms:
    """What happened in the class rooms, apart from the transport."""

    def __init__(self, courses, clock=time.time):
        self.courses = courses
        self.clock = clock
        self.reset()

    def reset(self):
        self.enter_mode = "ok"
        self.heartbeat_mode = "ok"
        self.trial = "none"
        self.rooms = {}
        self.student_entries = []
        self.student_leaves = []
        self.records = []
        self.black_list = {}
        self.registrations = []

    def keep(self, kept, entry):
        if len(kept) < MAX_RECORDS:
            kept.append(entry)

    def room(self, room_number):
        """The room's state, made on first use; None for a room no course has."""
        course = self.courses.find_room(room_number)
        if not course:
            return None
        return self.rooms.setdefault(room_number, {
            "room": room_number, "course_id": course["course_id"],
            "chat_room": chat_room_id(room_number), "entered": False, "started": None,
            "heartbeats": 0, "left": 0})

    def record(self, room_number, teacher):
        """The enter-room reply's data for the room's course."""
        course = self.courses.find_room(room_number)
        state = self.room(room_number)
        lesson = self.courses.current_lesson(course)
        started = self.started(state, lesson)
        now = int(self.clock())
        data = {
            "reentryCourse": started is not None,
            "canStartCourse": lesson.get("phase") == "in_use" and started is None,
            "curTime": now, "courseStartTime": lesson.get("startTime", 0),
            "courseEndTime": lesson.get("endTime", 0), "channelName": "class_%s" % room_number,
            "roomCtl": {"neteaseRoomId": state["chat_room"], "maxUserCnt": MAX_USERS},
            "courses": [{
                "id": course["course_id"], "teacherName": teacher["name"], "title": course["title"],
                "startTime": lesson.get("startTime", 0), "endTime": lesson.get("endTime", 0),
                "price": course["price"], "teacherId": int(teacher["user_id"]),
                "itemId": lesson.get("id", "")}],
        }
        if started is not None:
            data["lessonId"] = int(started["lessonId"])
        return data

    @staticmethod
    def started(state, lesson):
        """The class started in the room, while its lesson is the current one and
        not finished yet; a class of a finished lesson is over."""
        started = state["started"]
        if started is None or started["lessonId"] != lesson.get("id") \
                or lesson.get("phase") not in class_course_routes.RUNNING:
            return None
        return started

    def start(self, room_number):
        """The start-class reply's data, or the refusal (code, msg)."""
        state = self.room(room_number)
        if not state["entered"]:
            return None, NOT_ENTERED
        course = self.courses.find_room(room_number)
        lesson = self.courses.current_lesson(course)
        started = self.started(state, lesson)
        if lesson.get("phase") != "in_use" and started is None:
            return None, NOT_NOW
        if started is None:
            finished = sum(1 for one in course["lessons"] if one["phase"] == "end")
            started = state["started"] = {"lessonId": lesson["id"], "lessonCount": finished + 1,
                                          "startTime": int(self.clock())}
        lesson["phase"] = class_course_routes.IN_CLASS
        return {"curTime": int(self.clock()), "lessonId": int(started["lessonId"]),
                "startTime": started["startTime"], "lessonCount": started["lessonCount"],
                "itemId": int(started["lessonId"])}, None

    def class_over(self, room_number):
        """The teacher left the room after starting its class: the lesson is no
        longer in class but waits for her to finish it (or to carry on)."""
        lesson = self.courses.current_lesson(self.courses.find_room(room_number))
        if self.started(self.room(room_number), lesson) is not None:
            lesson["phase"] = class_course_routes.CLASS_OVER

    def item_known(self, item_id):
        return any(lesson["id"] == item_id for course in self.courses.courses
                   for lesson in course["lessons"])

    def is_black_listed(self, room_number, student_id):
        return student_id in self.black_list.get(room_number, ())

    def state(self):
        return {"rooms": list(self.rooms.values()), "student_entries": self.student_entries,
                "student_leaves": self.student_leaves, "records": self.records,
                "black_list": {room: sorted(ids) for room, ids in self.black_list.items()},
                "registrations": self.registrations, "trial": self.trial,
                "enter": self.enter_mode, "heartbeat": self.heartbeat_mode}


def _rooms(request):
    return request.app[CLASSROOM]["rooms"]


def _teacher(request):
    login = request.app.get(login_routes.LOGIN)
    account = login["accounts"].session_account(request) if login else None
    if not account:
        return {"name": "", "user_id": "0"}
    return {"name": account["info"]["name"], "user_id": account["user_id"]}


def _signed(handler):
    async def wrapper(request, body):
        if not login_routes.signed_in(request, request.app[CLASSROOM]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, _rooms(request), _params(request, body))
    return wrapper


def _room_of(request, rooms, params=None):
    """The room of the path, checked against the course id when one is given."""
    state = rooms.room(request.match_info["room"])
    if state and params is not None and params.get("courseId") != state["course_id"]:
        return None
    return state


async def enter(request, rooms, params):
    state = _room_of(request, rooms, params)
    if not state:
        return _reply(None, *NO_ROOM)
    if rooms.enter_mode == "fail":
        return _reply(None, *ENTER_FAILED)
    state["entered"] = True
    data = rooms.record(state["room"], _teacher(request))
    if rooms.enter_mode == "no_room_ctl":
        del data["roomCtl"]
    return _reply(data)


async def start(request, rooms, params):
    state = _room_of(request, rooms)
    if not state:
        return _reply(None, *NO_ROOM)
    data, refusal = rooms.start(state["room"])
    return _reply(None, *refusal) if refusal else _reply(data)


async def heartbeat(request, rooms, params):
    state = _room_of(request, rooms, params)
    if not state:
        return _reply(None, *NO_ROOM)
    if not state["entered"]:
        return _reply(None, *NOT_ENTERED)
    if rooms.heartbeat_mode == "fail":
        return _reply(None, *HEARTBEAT_FAILED)
    state["heartbeats"] += 1
    return _reply({"curTime": int(rooms.clock())})


async def leave(request, rooms, params):
    state = _room_of(request, rooms, params)
    if not state:
        return _reply(None, *NO_ROOM)
    state["entered"] = False
    state["left"] += 1
    rooms.class_over(state["room"])
    return _reply(None)


async def can_upload(request, rooms, params):
    return _reply(rooms.item_known(request.match_info["item"]))


async def add_pdata(request, rooms, params):
    item = request.match_info["item"]
    key, content = params.get("key"), params.get("content")
    if (params.get("type") != PDATA_TYPE or not _decimal(key) or not content
            or not content.startswith("https://") or not rooms.item_known(item)):
        return _reply(None, *BAD_PARAMS)
    rooms.keep(rooms.registrations, {"item": item, "key": key, "content": content})
    return _reply(None)


async def student_enter(request, rooms, params):
    fields = ("roomId", "stuId", "accid", "name", "enterTime")
    if any(not params.get(name) for name in fields) or not rooms.room(params["roomId"]) \
            or not _decimal(params["enterTime"]):
        return _reply(None, *BAD_PARAMS)
    rooms.keep(rooms.student_entries, {name: params[name] for name in fields})
    return _reply(None)


async def student_leave(request, rooms, params):
    if not rooms.room(params.get("roomId", "")) or not params.get("stuId"):
        return _reply(None, *BAD_PARAMS)
    rooms.keep(rooms.student_leaves, {"roomId": params["roomId"], "stuId": params["stuId"]})
    return _reply(None)


async def black_list(request, rooms, params):
    room, student = params.get("roomId", ""), params.get("studentId")
    if not rooms.room(room) or not student:
        return _reply(None, *BAD_PARAMS)
    listed = rooms.black_list.setdefault(room, set())
    if len(listed) < MAX_RECORDS:
        listed.add(student)
    return _reply(None)


async def add_record(request, rooms, params):
    if any(name not in params for name in RECORD_FIELDS) or not params["type"]:
        return _reply(None, *BAD_PARAMS)
    # The result travels as a digit and only with its message.
    if ("result" in params) != ("resultMessage" in params) or \
            params.get("result", "0") not in ("0", "1"):
        return _reply(None, *BAD_PARAMS)
    rooms.keep(rooms.records, {name: params[name] for name in
                                RECORD_FIELDS + ("result", "resultMessage") if name in params})
    return _reply(None)


async def trial_apply(request, rooms, params):
    rooms.trial = "applying"
    return _reply(None)


async def trial_status(request, rooms, params):
    return _reply({"status": rooms.trial})


async def control_state(request):
    return web.json_response(_rooms(request).state(),
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


async def control_modes(request):
    body = await json_object(request)
    rooms = _rooms(request)
    choices = (("enter", ENTER_MODES, "enter_mode"), ("heartbeat", HEARTBEAT_MODES, "heartbeat_mode"),
               ("trial", TRIAL_STATES, "trial"))
    for name, allowed, _ in choices:
        if name in body and body[name] not in allowed:
            raise web.HTTPBadRequest(text="%s: one of %s" % (name, ", ".join(allowed)))
    for name, _, attribute in choices:
        if name in body:
            setattr(rooms, attribute, body[name])
    return web.json_response(rooms.state())


def reset(app):
    app[CLASSROOM]["rooms"].reset()


def add_routes(app, settings, checked, clock=time.time):
    courses = app[class_course_routes.CLASS_COURSE]["courses"]
    app[CLASSROOM] = {"settings": settings, "rooms": Classrooms(courses, clock)}
    ctx = settings["context"]
    room = "{room:[0-9]{1,18}}"
    item = "{item:[0-9]{1,18}}"

    def route(method, path, handler):
        app.router.add_route(method, ctx + path, checked(_signed(handler)))

    route("POST", "/class-room/teacher/enter/" + room, enter)
    route("POST", "/class-room-course/teacher/start/" + room, start)
    route("POST", "/class-room/teacher/heartbeat/" + room, heartbeat)
    route("POST", "/class-room/teacher/leave/" + room, leave)
    route("GET", "/class-room-course/teacher/can-upload-pdata/" + item, can_upload)
    route("POST", "/course-resource/d25/add-or-update/" + item + "/series-course", add_pdata)
    route("POST", "/class-operation/stu-enter-room", student_enter)
    route("POST", "/class-operation/stu-leave-room", student_leave)
    route("POST", "/class-room/black_list", black_list)
    route("POST", "/class-operation/add-record", add_record)
    route("POST", "/trial-course/application", trial_apply)
    route("GET", "/trial-course/application/status", trial_status)
    app.router.add_get("/_control/classroom/state", control_state)
    app.router.add_post("/_control/classroom", control_modes)
