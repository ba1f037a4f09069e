"""Class courses of the development service: the teacher's series courses in the
three tabs (0 not started, 1 ongoing, 2 ended, a cancelled one among them), each
with lessons, signed-up students and a share address; the creation conditions,
the group-buy size and the creation and deletion of courses. One course's
detail and what it opens are class_course_detail_routes.
Changes last for the run (until /_control/reset).

Test controls:
  GET  /_control/class_course/state                 every course with its status and phase.
  POST /_control/class_course/grow {"status", "count"}  adds count more courses to the tab.
"""

import itertools
import json
import os
import time

from aiohttp import web

from control_body import json_object
import login_routes
from signing import decode_pairs

CLASS_COURSE = web.AppKey("class_course", dict) if hasattr(web, "AppKey") else "class_course"
NOT_STARTED, ONGOING, ENDED = 0, 1, 2
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
PAST_START = (400, "第一节课的上课时间已过，请重新选择")
NOT_FOUND = (404, "班课不存在")
NOT_CANCELLED = (3501, "只能删除已取消的班课")
DAY = 86400
GROUP_COUNT = 2
MAX_GROWN = 200
GROWN_TITLES = ["初一数学·有理数", "初二英语·阅读理解", "初三化学·实验探究", "初二物理·力学基础"]
# Where a grown course's first lesson lies from today, and its phase, by tab.
GROWN = {NOT_STARTED: (5, "waiting"), ONGOING: (-5, "ongoing"), ENDED: (-60, "end")}
# The class room of the first ongoing course, whose current lesson is on now;
# every ongoing course has a room of its own, numbered from here.
DEMO_ROOM = "31001"
# A lesson's phases while it runs: in class, or its class over in the class room
# and the lesson not yet finished by the teacher.
IN_CLASS, CLASS_OVER = "in_use", "out_use"
RUNNING = (IN_CLASS, CLASS_OVER)
CONDITION = {
    "authorization": True, "message": "", "maxEverydayItem": 3, "defaultGrade": "7",
    "minPrice": 10, "techRatio": "1.2", "priceList": [30, 50, 80, 100],
    "minStuNum": [1, 2, 3, 4, 5, 6], "maxStuNum": [10, 20, 30], "stuNumRatio": "0.3",
    "discount": True,
}
# The grades the creation form offers (item type 3); a course keeps its grade's name.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "items_3.json"),
          encoding="utf-8") as _grades:
    GRADE_NAMES = {str(row["id"]): row["name"] for row in json.load(_grades)}
# Who signs up: the teacher's IM demo students first (her friends, numbered
# from 2001 as the call service numbers them), then students she has not met.
ROSTER = ([(str(2001 + i), accid, name, province, True) for i, (accid, name, province) in
           enumerate([("s_lin_xiaoyu", "林小雨", "北京"), ("s_zhao_ming", "赵明", "上海"),
                      ("s_chen_si", "陈思", "广东")])] +
          [(str(2101 + i), "s_class_%d" % (2101 + i), name, province, False)
           for i, (name, province) in enumerate([
               ("孙小雪", "江苏"), ("周子涵", "浙江"), ("吴一凡", "湖北"), ("郑可欣", "四川"),
               ("王浩然", "山东"), ("冯雨桐", "河南"), ("陈泽宇", "福建"), ("褚思琪", "湖南"),
               ("卫子轩", "陕西")])])


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _params(request, body):
    pairs = decode_pairs(request.rel_url.raw_query_string) + decode_pairs(body)
    params = {}
    for key, value in pairs:
        params.setdefault(key.decode("utf-8", "replace"), []).append(
            value.decode("utf-8", "replace"))
    return params


def _one(params, name):
    values = params.get(name, [])
    return values[0] if len(values) == 1 else None


def _int(params, name):
    try:
        return int(_one(params, name))
    except (TypeError, ValueError):
        return None


class Courses:
    """The courses' state, apart from the transport."""

    def __init__(self, clock=time.time):
        self.clock = clock
        self.reset()

    def reset(self):
        self.ids = itertools.count(9001)
        self.lesson_ids = itertools.count(5001)
        self.room_ids = itertools.count(int(DEMO_ROOM))
        self.courses = []
        now = int(self.clock())
        midnight = now - now % DAY
        live = self.add(ONGOING, "初二数学·一次函数精讲", 50, 80, midnight - 7 * DAY, 8, "ongoing")
        live["enrolled"] = list(ROSTER)
        # Its lesson of today is on now, in the demo class room.
        self.current_lesson(live).update(startTime=now - 1800, endTime=now + 1800, phase=IN_CLASS)
        self.add(ONGOING, "初三物理·电学专题", 80, 100, midnight - 3 * DAY, 6, "ongoing")
        self.add(NOT_STARTED, "初一英语·语法入门", 30, 90, midnight + 3 * DAY, 10, "waiting")
        self.add(ENDED, "初二数学·几何证明", 50, 100, midnight - 40 * DAY, 5, "end")
        self.add(ENDED, "初三化学·酸碱盐", 50, 85, midnight - 20 * DAY, 4, "cancel")

    def add(self, status, title, price, discount, first_day, count, phase, times=None,
            titles=None, grade="初二", book="人教版", description="", students=(2, 20)):
        course_id = str(next(self.ids))
        times = times or [(first_day + i * 2 * DAY + 19 * 3600, first_day + i * 2 * DAY + 20 * 3600)
                          for i in range(count)]
        titles = titles or ["%s-%d" % (title, i + 1) for i in range(count)]
        now = self.clock()
        lessons = []
        for (start, end), lesson_title in zip(times, titles):
            lesson_phase = "end" if end < now else (IN_CLASS if start <= now < end else "waiting")
            lessons.append({"id": str(next(self.lesson_ids)), "startTime": start,
                            "endTime": end, "title": lesson_title, "phase": lesson_phase})
        course = {"course_id": course_id, "status": status, "title": title, "price": price,
                  "discount": discount, "grade": grade, "bookVersion": book, "phase": phase,
                  "description": description or "本课程帮助学生系统掌握%s的重点与难点。" % title,
                  "minStu": students[0], "maxStu": students[1], "lessons": lessons,
                  "enrolled": ROSTER[:2] if status != NOT_STARTED else ROSTER[:1],
                  "room_id": str(next(self.room_ids)) if status == ONGOING else ""}
        self.courses.append(course)
        return course

    def grow(self, status, count):
        """count more courses of four lessons, two days apart, in the tab of status."""
        now = int(self.clock())
        days, phase = GROWN[status]
        first_day = now - now % DAY + days * DAY
        for i in range(count):
            title = "%s（%d）" % (GROWN_TITLES[i % len(GROWN_TITLES)], i + 1)
            self.add(status, title, 40, 90, first_day, 4, phase)

    def find_room(self, room_id):
        return next((c for c in self.courses if room_id and c["room_id"] == room_id), None)

    def find(self, course_id):
        return next((c for c in self.courses if c["course_id"] == course_id), None)

    def current_lesson(self, course):
        now = self.clock()
        upcoming = [lesson for lesson in course["lessons"] if lesson["endTime"] >= now]
        return upcoming[0] if upcoming else (course["lessons"] or [{}])[-1]

    def entry(self, course):
        finished = sum(1 for lesson in course["lessons"] if lesson["phase"] == "end")
        item = dict(self.current_lesson(course), ext={"finishNum": finished})
        if course["status"] == ONGOING and item.get("phase") == "waiting":
            item["phase"] = "out_use" if finished else "waiting"
        lessons = course["lessons"]
        return {
            "course_id": int(course["course_id"]), "title": course["title"],
            "startTime": lessons[0]["startTime"] if lessons else 0,
            "endTime": lessons[-1]["endTime"] if lessons else 0,
            "price": course["price"], "grade": course["grade"],
            "bookVerson": course["bookVersion"], "description": course["description"],
            "subject": "数学", "intent_count": len(course["enrolled"]),
            "canEnter": course["status"] == ONGOING, "cntOfItem": len(lessons),
            "totalIncome": course["price"] * len(course["enrolled"]) * len(lessons),
            "minStu": course["minStu"], "password": False, "phase": course["phase"],
            "serverTime": int(self.clock()), "item": item, "ifNew": False, "course_type": "series",
            "discount": course["discount"], "groupCount": GROUP_COUNT,
            "groupCountDesc": "二人拼团",
        }

    def create(self, params):
        """The new course, or the refusal (code, msg)."""
        title = _one(params, "title")
        count = _int(params, "cntOfItem")
        titles = params.get("listTitle", [])
        try:
            times = [int(t) for t in params.get("listTime", [])]
            price = float(_one(params, "price"))
        except (TypeError, ValueError):
            return None, BAD_PARAMS
        if (not title or not count or count != len(titles) or len(times) != 2 * count
                or price <= 0 or any(times[i] >= times[i + 1] for i in range(0, len(times), 2))):
            return None, BAD_PARAMS
        pairs = list(zip(times[::2], times[1::2]))
        if min(start for start, _ in pairs) <= self.clock():
            return None, PAST_START
        course = self.add(NOT_STARTED, title, price, _int(params, "discountId") or 100, 0, count,
                          "waiting", times=pairs, titles=titles,
                          grade=GRADE_NAMES.get(_one(params, "gradeId"), ""), book=_one(params, "bookVersion") or "",
                          description=_one(params, "description") or "",
                          students=(_int(params, "minStuNum") or 2, _int(params, "maxStuNum") or 20))
        course["enrolled"] = []
        course["timeDesc"] = _one(params, "timeDesc") or ""
        return course, None


def _courses(request):
    return request.app[CLASS_COURSE]["courses"]


def _signed(handler):
    async def wrapper(request, body):
        if not login_routes.signed_in(request, request.app[CLASS_COURSE]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, _courses(request), _params(request, body))
    return wrapper


def _course_or_none(request, courses):
    return courses.find(request.match_info["id"])


async def teacher_series(request, courses, params):
    status, page, size = (_int(params, "status"), _int(params, "page"), _int(params, "pageSize"))
    if status is None or str(status) != request.match_info["status"] or not page or not size \
            or page < 1 or size < 1:
        return _reply(None, *BAD_PARAMS)
    rows = [courses.entry(c) for c in courses.courses if c["status"] == status]
    return _reply(rows[(page - 1) * size:page * size])




async def share(request, courses, params):
    course = _course_or_none(request, courses)
    if not course:
        return _reply(None, *NOT_FOUND)
    return _reply({"course_url": "https://share.vexa.test/class/%s" % course["course_id"]})










async def delete_series(request, courses, params):
    course = _course_or_none(request, courses)
    if not course:
        return _reply(None, *NOT_FOUND)
    if course["phase"] != "cancel":
        return _reply(None, *NOT_CANCELLED)
    courses.courses.remove(course)
    return _reply(None)




async def condition(request, courses, params):
    now = int(courses.clock())
    return _reply(dict(CONDITION, minStartTime=now, maxStartTime=now + 60 * DAY))


async def create(request, courses, params):
    course, refusal = courses.create(params)
    if refusal:
        return _reply(None, *refusal)
    return _reply({"course_id": int(course["course_id"]), "title": course["title"],
                   "coursePhase": course["phase"]})


async def group_config(request, courses, params):
    return _reply({"groupCount": GROUP_COUNT})


async def control_state(request):
    return web.json_response(
        [{"course_id": c["course_id"], "status": c["status"], "phase": c["phase"],
          "title": c["title"], "lessons": c["lessons"]} for c in _courses(request).courses],
        dumps=lambda o: json.dumps(o, ensure_ascii=False))


async def control_grow(request):
    body = await json_object(request)
    status, count = body.get("status"), body.get("count")
    if status not in GROWN or isinstance(status, bool):
        raise web.HTTPBadRequest(text="status: 0, 1 or 2")
    if not isinstance(count, int) or isinstance(count, bool) or not 1 <= count <= MAX_GROWN:
        raise web.HTTPBadRequest(text="count: 1 to %d" % MAX_GROWN)
    courses = _courses(request)
    courses.grow(status, count)
    return web.json_response({"status": status, "count": sum(1 for c in courses.courses if c["status"] == status)})


def team_id(course):
    """The IM team of a course's students and teacher."""
    return "team_%s" % course["course_id"]


def course_teams(app, owner, created):
    """The IM team of each demo course (the detail's teamId): its teacher and the
    enrolled students who have an IM account."""
    teams = []
    for course in app[CLASS_COURSE]["courses"].courses:
        members = [owner] + [accid for _, accid, _, _, friend in course["enrolled"] if friend]
        teams.append({"tid": team_id(course), "name": course["title"],
                      "owner": owner, "intro": "", "announcement": "",
                      "create_timetag": created, "members": members})
    return teams


def reset(app):
    app[CLASS_COURSE]["courses"].reset()


def add_routes(app, settings, checked, clock=time.time):
    app[CLASS_COURSE] = {"settings": settings, "courses": Courses(clock)}
    ctx = settings["context"]
    one = "{id:[^/]{1,64}}"

    def route(method, path, handler):
        app.router.add_route(method, ctx + path, checked(_signed(handler)))

    route("GET", "/course-plan/teacher-series/{status:[0-9]{1,2}}", teacher_series)
    route("GET", "/share-class/get-share/" + one + "/{tail}", share)
    route("POST", "/course-plan/deleteSeries/" + one, delete_series)
    route("GET", "/series-course/create-condition", condition)
    route("POST", "/series-course/create", create)
    route("GET", "/bargain-group/getGroupConfig/{kind:[0-9]+}", group_config)
    app.router.add_get("/_control/class_course/state", control_state)
    app.router.add_post("/_control/class_course/grow", control_grow)
