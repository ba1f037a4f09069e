"""The teacher's students: the list, one student's profile and details, the
lesson records with their scores, comments and note pictures, the error notes
with their pictures, and the trial-lesson allowance. The demo students are the
IM demo students (same accounts), numbered from 2001 as the call service
numbers them, so chat and calls reach the simulated students; a student shows
online while its account is online at the hub. An error book made from notes
goes into the courseware library's error-book tab, made of the notes' pictures. The service makes
every picture itself.

Test controls:
  POST /_control/students/grow {"count": N}  the list holds N students (extra ones
                                             are made up, without IM accounts).
  GET  /_control/students/state             the students and what the client did.
Failing the next request to a path is the service's general control.
"""

import json
import time

from aiohttp import web

import call_routes
import courseware_routes
import hub_routes
import lesson_services
import login_routes
import page_pictures
import portraits
from control_body import json_object
from signing import decode_pairs
from trial_allowance import trial_minutes

STUDENTS = web.AppKey("students", dict) if hasattr(web, "AppKey") else "students"
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
NOT_FOUND = (404, "学生不存在")
PICTURES = "/students/pictures/"
LESSONS_PER_STUDENT = 12
NOTES_PER_STUDENT = 13
MAX_STUDENTS = 500
DAY = 86400
GRADES = ["初一", "初二", "初三", "高一", "高二"]
SUBJECTS = ["数学", "物理", "英语", "化学"]
PROVINCES = ["浙江", "江苏", "上海", "北京", "广东"]
DURATIONS = ["长期辅导", "考前冲刺", "单次答疑"]
LESSON_TITLES = ["一次函数", "勾股定理", "二次根式", "全等三角形", "分式方程", "因式分解"]
COMMENTS = ["", "讲得很清楚，孩子听懂了", "节奏有点快", "老师很耐心", "下次多讲些例题"]
COLOURS = [(200, 60, 60), (60, 150, 80), (60, 90, 200), (210, 170, 40), (140, 70, 170)]
EXTRA_NAMES = "张王李赵刘陈杨黄周吴"
def picture(seed):
    colour = COLOURS[seed % len(COLOURS)]
    return page_pictures.make_jpeg(320, 240, lambda x, y, w, h: colour if (x // 32 + y // 32) % 2
                                   else tuple(c // 2 for c in colour))


class Roster:
    """The students and their records, apart from the transport."""

    def __init__(self, im_students, clock=time.time, online=None):
        self.im_students = im_students
        self.clock = clock
        # Whether an IM account is online at the hub; without a hub, as im.json says.
        self.online = online or (lambda im: bool(im.get("online")))
        self.reset()

    def reset(self):
        self.count = len(self.im_students)
        self.read_cards, self.deleted, self.inserted = set(), set(), []
        self.remarks = {}
        # The records' times count from here: a past lesson keeps its time however often it is read.
        self.origin = int(self.clock())

    def uid(self, index):
        return call_routes.FIRST_STUDENT_UID + index

    def student(self, uid):
        index = uid - call_routes.FIRST_STUDENT_UID
        if not 0 <= index < self.count or uid in self.deleted:
            return None
        im = self.im_students[index] if index < len(self.im_students) else None
        name = im["name"] if im else EXTRA_NAMES[index % 10] + "同学" + str(index + 1)
        portrait = portraits.address(im["accid"] if im else "student%d" % uid)
        return {"parent_id": str(uid), "parent_name": name, "student_remark_name": self.remarks.get(uid, ""),
                "accid": im["accid"] if im else "", "portrait_url": portrait,
                "parent_status": 0 if im and self.online(im) else 3,
                "grade": GRADES[index % len(GRADES)], "gender": index % 2,
                "subject": SUBJECTS[index % len(SUBJECTS)], "price": 60 + 10 * (index % 4),
                "relBalance": round(120.5 + 35.25 * index, 2),
                "province": {"name": PROVINCES[index % len(PROVINCES)]},
                "teachDuration": {"name": DURATIONS[index % len(DURATIONS)]},
                "read_card_info": uid in self.read_cards, "card_infos": self.cards(name)}

    def cards(self, name):
        return [{"msg": "%s上传了新的错题" % name, "hasButton": True, "buttonMsg": "生成错题本",
                 "code": "421310"},
                {"msg": "%s有错题还没有订正" % name, "hasButton": True, "buttonMsg": "提醒订正",
                 "code": "021000"}]

    def students(self):
        uids = [self.uid(i) for i in range(self.count)]
        return [s for s in (self.student(u) for u in uids) if s]

    def lessons(self, uid):
        begin = self.origin - 3600
        index = uid - call_routes.FIRST_STUDENT_UID
        lessons = []
        for k in range(LESSONS_PER_STUDENT):
            score = None if k % 5 == 3 else 5 - (k % 5)
            lessons.append({"courseId": uid * 100 + k + 1,
                            "title": LESSON_TITLES[k % len(LESSON_TITLES)],
                            "grade": GRADES[index % len(GRADES)],
                            "subject": SUBJECTS[index % len(SUBJECTS)],
                            "gmtBegin": begin - k * 2 * DAY, "appraiseScore": score,
                            "appraiseContent": "" if score is None else COMMENTS[k % len(COMMENTS)]})
        return lessons

    def notes(self, uid):
        return [{"id": uid * 1000 + k + 1, "errorName": "第%d题 %s" % (k + 1, LESSON_TITLES[k % 6]),
                 "errorUrl": "", "createTime": self.origin - (k // 3) * DAY - k * 60}
                for k in range(NOTES_PER_STUDENT)]

    def resources(self, course_id):
        """Notes, pictures and courseware pages of a lesson: 2, 1 and 2 pictures."""
        uid, lesson = divmod(course_id, 100)
        if self.student(uid) is None or not 1 <= lesson <= LESSONS_PER_STUDENT:
            return None
        return {kind: ["course_%d_%s_%d.jpg" % (course_id, kind[7:], n) for n in range(count)]
                for kind, count in (("course-note", 2), ("course-pic", 1), ("course-ppt", 2))}


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _pairs(request, body):
    """Query and form pairs in order, decoded."""
    pairs = decode_pairs(request.rel_url.raw_query_string) + decode_pairs(body)
    return [(k.decode("utf-8", "replace"), v.decode("utf-8", "replace")) for k, v in pairs]


def _number(params, name, low=1, high=1000):
    try:
        value = int(params.get(name, ""))
    except ValueError:
        return None
    return value if low <= value <= high else None


def _page(rows, page, size):
    return rows[(page - 1) * size:page * size]


def _base(request):
    return "https://%s%s" % (request.host, PICTURES)


def shown(request, student):
    """The student as a reply gives it: its portrait on the serving origin."""
    return dict(student, portrait_url=portraits.served_address(request, student["portrait_url"]))


def _signed(handler):
    async def wrapper(request, body):
        state = request.app[STUDENTS]
        if not login_routes.signed_in(request, state["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        state["requests"].append(request.method + " " + request.rel_url.path)
        return await handler(request, state["roster"], _pairs(request, body))
    return wrapper


def _student(handler):
    """A handler of one student named in the path."""
    async def wrapper(request, roster, pairs):
        student = roster.student(int(request.match_info["id"]))
        if student is None:
            return _reply(None, *NOT_FOUND)
        return await handler(request, roster, pairs, student)
    return wrapper


async def list_students(request, roster, pairs):
    params = dict(pairs)
    page, size = _number(params, "page"), _number(params, "pagesize")
    if page is None or size is None:
        return _reply(None, *BAD_PARAMS)
    return _reply([shown(request, s) for s in _page(roster.students(), page, size)])


@_student
async def delete_student(request, roster, pairs, student):
    roster.deleted.add(int(student["parent_id"]))
    return _reply(None)


@_student
async def read_cards(request, roster, pairs, student):
    roster.read_cards.add(int(student["parent_id"]))
    return _reply(None)


@_student
async def student_info(request, roster, pairs, student):
    student = shown(request, student)
    info = dict(student, parent_portrait=student["portrait_url"],
                province=student["province"]["name"])
    return _reply(info)


@_student
async def student_detail(request, roster, pairs, student):
    return _reply({"name": student["parent_name"], "remark_name": student["student_remark_name"],
                   "portrait": shown(request, student)["portrait_url"], "province": student["province"]["name"],
                   "grade": student["grade"], "teach_duration": student["teachDuration"]["name"],
                   "price": student["price"]})


@_student
async def student_courses(request, roster, pairs, student):
    params = dict(pairs)
    page, size = _number(params, "page"), _number(params, "size")
    if page is None or size is None:
        return _reply(None, *BAD_PARAMS)
    return _reply(_page(roster.lessons(int(student["parent_id"])), page, size))


def trial_left(app, uid):
    """The student's trial minutes less what the ended trial lessons used."""
    lessons = app.get(lesson_services.LESSONS)
    return lessons["lessons"].trial_left(uid) if lessons else trial_minutes(uid)


@_student
async def trial_remain(request, roster, pairs, student):
    return _reply({"remainTime": trial_left(request.app, int(student["parent_id"]))})


async def course_resources(request, roster, pairs):
    types = [v for k, v in pairs if k == "resTypes"]
    if not types or dict(pairs).get("courseType") != "online-course":
        return _reply(None, *BAD_PARAMS)
    found = roster.resources(int(request.match_info["id"]))
    if found is None:
        return _reply(None, *NOT_FOUND)
    base = _base(request)
    return _reply({kind: [{"resContent": base + name} for name in names]
                   for kind, names in found.items() if kind in types})


async def error_notes(request, roster, pairs):
    params = dict(pairs)
    page, size = _number(params, "page"), _number(params, "pageSize")
    uid = _number(params, "parentId", 1, 2 ** 62)
    if page is None or size is None or uid is None:
        return _reply(None, *BAD_PARAMS)
    if roster.student(uid) is None:
        return _reply(None, *NOT_FOUND)
    base = _base(request)
    notes = [dict(n, errorUrl="%snote_%d.jpg" % (base, n["id"])) for n in roster.notes(uid)]
    return _reply(_page(notes, page, size))


async def insert_error_book(request, roster, pairs):
    """An error book of the student's notes, put into the library's error-book tab."""
    params = dict(pairs)
    ids = [v for k, v in pairs if k == "ids"]
    uid = _number(params, "parentId", 1, 2 ** 62)
    name = params.get("errorBook", "")
    if not ids or not all(i.isdigit() for i in ids) or not name.strip() or len(name) > 20 \
            or uid is None:
        return _reply(None, *BAD_PARAMS)
    student = roster.student(uid)
    if student is None:
        return _reply(None, *NOT_FOUND)
    own = {n["id"] for n in roster.notes(uid)}
    notes = [int(i) for i in ids]
    if not set(notes) <= own:
        return _reply(None, *BAD_PARAMS)
    library = request.app[courseware_routes.COURSEWARE]["library"]
    book = library.add_book_of(name, student["parent_name"], 0, uid, [picture(n) for n in notes])
    roster.inserted.append({"parentId": str(uid), "ids": notes, "errorBook": name, "book": book})
    return _reply(None)


async def picture_file(request):
    name = request.match_info["name"]
    seed = int(name[5:]) if name.startswith("note_") and name[5:].isdigit() else sum(name.encode())
    return web.Response(body=picture(seed), content_type="image/jpeg")


async def control_grow(request):
    count = (await json_object(request)).get("count")
    if not isinstance(count, int) or not 0 <= count <= MAX_STUDENTS:
        raise web.HTTPBadRequest(text="count: 0 to %d" % MAX_STUDENTS)
    request.app[STUDENTS]["roster"].count = count
    return web.json_response({"count": count})


async def control_state(request):
    state = request.app[STUDENTS]
    roster = state["roster"]
    return web.json_response({"students": roster.students(), "requests": state["requests"],
                              "read_cards": sorted(roster.read_cards),
                              "inserted": roster.inserted})


def reset(app):
    app[STUDENTS]["roster"].reset()
    app[STUDENTS]["requests"] = []


def add_routes(app, settings, checked, im_data):
    hub = app[hub_routes.HUB]["hub"] if hub_routes.HUB in app else None
    online = (lambda im: bool(hub.online(im["accid"]))) if hub else None
    app[STUDENTS] = {"settings": settings, "roster": Roster(im_data["students"], online=online),
                     "requests": []}
    ctx = settings["context"]
    num = "{id:[0-9]{1,18}}"

    def route(method, path, handler):
        app.router.add_route(method, ctx + path, checked(_signed(handler)))

    route("GET", "/v3/relation/s", list_students)
    route("DELETE", "/v3/relation/del/" + num, delete_student)
    route("POST", "/v3/relation/read_card_info/" + num, read_cards)
    route("GET", "/v3/scholar/stu-info/detail/" + num, student_detail)
    route("GET", "/v3/scholar/stu-info/" + num, student_info)
    route("GET", "/v3/online-course/stu-courses/" + num, student_courses)
    route("GET", "/v3/coupon/trial_course/{teacher:[0-9]{1,18}}/" + num + "/1", trial_remain)
    route("GET", "/course-resource/d25/res/" + num, course_resources)
    route("GET", "/errorBook/find-stu-error", error_notes)
    route("POST", "/errorBook/insert", insert_error_book)
    app.router.add_get(PICTURES + "{name:[a-z0-9_-]{1,80}}.jpg", picture_file)
    app.router.add_post("/_control/students/grow", control_grow)
    app.router.add_get("/_control/students/state", control_state)
