"""The one-to-one lesson's services: start, billing check, end, summary, price,
balance, the call's IM record, the phone's picture paths under /weixin/, the
error book, lesson notes, and the course records behind rating a lesson.

A check bills every minute begun since the start, on the service's clock, and
answers that clock's time; a trial lesson is free and counts down the student's
trial minutes left when it started instead, and uses them up when it ends. Picture pages
are numbered per IM id: a batch asks where it starts and the service counts it.

Test controls:
  POST /_control/lesson_services {"check": "ok"|"auto_end"|"207"|"fail",
                                  "can_appraise": true|false, "unrated": [course records]}
      how the next checks answer, whether a course's detail lets the teacher
      rate it, and the unrated list (omitted members keep their value);
  POST /_control/lesson_services/phone_pictures {"im_id": 7001, "urls": [...]}
      pictures the student's phone uploaded for a lesson;
  GET /_control/lesson_services/state
      what the client started, registered and announced.
Failures of any path are the service's general control (/_control/misbehave).
"""

import itertools
import json
import time

from aiohttp import web

import login_routes
import portraits
import trial_allowance
from control_body import json_object
from signing import decode_pairs

LESSONS = web.AppKey("lesson_services", dict) if hasattr(web, "AppKey") else "lesson_services"
FIRST_COURSE_ID = 9001
CHECK_MODES = ("ok", "auto_end", "207", "fail")
PRICE_PER_MINUTE = 30.0
START_BALANCE = 300.0
# The standard comments the toggle hands out in turn.
SUGGESTIONS = ["孩子上课很专注，思路清晰。", "课堂互动积极，继续保持。", "作业完成认真，进步明显。"]
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
UNKNOWN_COURSE = (404, "课程不存在")
BAD_PARAMS = (400, "参数错误")
# The lessons are the simulated 林小雨's.
LIN_PORTRAIT = portraits.address("s_lin_xiaoyu")
DEMO_UNRATED = [
    {"courseId": 8801, "studentPortrait": LIN_PORTRAIT, "studentName": "林小雨",
     "teacherGet": 48.0, "studentPay": 60.0, "teacherDealCharge": 12.0},
    {"courseId": 8802, "studentPortrait": "", "studentName": "周小舟",
     "teacherGet": 24.0, "studentPay": 30.0, "teacherDealCharge": 6.0},
]


class Lessons:
    """The lessons' state, apart from the transport."""

    def __init__(self, clock=time.time):
        self.clock = clock
        self.ids = itertools.count(FIRST_COURSE_ID)
        self.reset()

    def reset(self):
        self.check_mode = "ok"
        self.can_appraise = True
        self.unrated = [dict(r) for r in DEMO_UNRATED]
        self.courses = {}
        self.pages = {}
        self.local_pages = {}
        self.announced = {}
        self.phone_pictures = {}
        self.synced = {}
        self.notes = []
        self.error_books = []
        self.feedback = []
        self.ims = []
        # Each student's price per minute as the teacher last set it, kept for her next lessons.
        self.prices = {}
        # The trial minutes each student's ended trial lessons used.
        self.trial_used = {}

    def trial_left(self, parent_id):
        return max(0, trial_allowance.trial_minutes(parent_id) - self.trial_used.get(parent_id, 0))

    def start(self, form):
        try:
            parent_id, im_id = int(form.get("parentId", "")), int(form.get("imId", ""))
        except ValueError:
            return BAD_PARAMS + (None,)
        course_id = next(self.ids)
        begin = int(self.clock())
        self.courses[course_id] = {
            "id": course_id, "parentId": parent_id, "imId": im_id, "beginTime": begin,
            "channelId": form.get("channelId", ""), "dataChannelId": form.get("dataChannelId", ""),
            "phase": form.get("course_phase_type", ""), "checks": 0, "ended": False,
            "summary": None, "price": self.prices.get(parent_id, PRICE_PER_MINUTE),
            "trial": form.get("course_phase_type") == "1", "trial_minutes": self.trial_left(parent_id),
        }
        return 0, "", {"courseId": course_id, "beginTime": begin}

    @staticmethod
    def minutes_begun(course, now):
        """The first minute is billed at the start, each later one as it begins."""
        return max(0, now - course["beginTime"]) // 60 + 1

    def check(self, course_id):
        course = self.courses.get(course_id)
        if course is None:
            return UNKNOWN_COURSE + (None,)
        if self.check_mode == "fail":
            return 500, "服务暂不可用", None
        if self.check_mode == "207":
            return 207, "课程已结束", None
        course["checks"] += 1
        now = int(self.clock())
        minutes = self.minutes_begun(course, now)
        if course["trial"]:
            # A trial lesson is free and lasts as long as the student's trial minutes.
            cost = 0
            remain = max(0, course["trial_minutes"] - minutes)
        else:
            cost = course["price"] * minutes
            remain = max(0, int((START_BALANCE - cost) // course["price"]))
        balance = START_BALANCE - cost
        return 0, "", {
            "balance": balance, "relBalance": balance, "cost": cost, "price": course["price"],
            "currentTime": now, "beginTime": course["beginTime"],
            "remainTime": remain, "alert": remain <= 5,
            "autoEnd": self.check_mode == "auto_end" or remain == 0,
            "needSyncPic": bool(self.phone_pictures.get(course["imId"])),
        }

    def end(self, course_id):
        course = self.courses.get(course_id)
        if course is None:
            return UNKNOWN_COURSE
        if not course["ended"]:
            course["ended"] = True
            minutes = self.minutes_begun(course, int(self.clock()))
            if course["trial"]:
                used = min(minutes, course["trial_minutes"])
                self.trial_used[course["parentId"]] = self.trial_used.get(course["parentId"], 0) + used
                minutes = 0
            income = course["price"] * minutes
            self.unrated.append({"courseId": course_id, "studentPortrait": LIN_PORTRAIT, "studentName": "林小雨",
                                 "teacherGet": income * 0.8, "studentPay": income,
                                 "teacherDealCharge": income * 0.2})
        return 0, ""

    def add_summary(self, course_id, summary):
        course = self.courses.get(course_id)
        if course is None:
            return UNKNOWN_COURSE
        if len(summary) > 200:
            return 400, "总结不能超过200字"
        course["summary"] = summary
        return 0, ""

    def detail(self, course_id):
        listed = next((r for r in self.unrated if r["courseId"] == course_id), None)
        course = self.courses.get(course_id)
        if listed is None and course is None:
            return UNKNOWN_COURSE + (None,)
        pay = listed["studentPay"] if listed else course["price"]
        return 0, "", {
            "parent_portrait": listed.get("studentPortrait", "") if listed else LIN_PORTRAIT,
            "parent_name": listed["studentName"] if listed else "林小雨",
            "canAppraise": self.can_appraise and listed is not None,
            "onlineCourseIncome": pay, "amount": round(pay * 0.8, 2),
            "scholardealCharge": round(pay * 0.2, 2),
        }

    def toggle(self, code_text):
        """The next standard comment after the one the client names."""
        try:
            code = int(code_text) if code_text is not None else -1
        except ValueError:
            return BAD_PARAMS + (None,)
        following = (code + 1) % len(SUGGESTIONS) if code >= 0 else 0
        return 0, "", {"code": following, "msg": SUGGESTIONS[following]}

    def add_feedback(self, course_id, form):
        try:
            score = int(form.get("score", ""))
        except ValueError:
            return BAD_PARAMS
        if not 1 <= score <= 5:
            return BAD_PARAMS
        self.feedback.append({"courseId": course_id, "score": score, "comment": form.get("comment", "")})
        self.unrated = [r for r in self.unrated if r["courseId"] != course_id]
        return 0, ""

    def next_page(self, im_id, form):
        try:
            count, begin = int(form.get("num", "")), int(form.get("pageCount", ""))
        except ValueError:
            return BAD_PARAMS + (None,)
        if count < 0 or begin < 0:
            return BAD_PARAMS + (None,)
        # The teacher counts her pages from 0 ("pageCount" pages are taken); the
        # service's numbering starts at 1, after the empty page every lesson opens with.
        start = max(self.pages.get(im_id, 0) + 1, begin)
        self.pages[im_id] = start + count - 1
        return 0, "", {"start": start}

    def next_phone_page(self, im_id):
        """The page a picture from the lesson's phone takes: after every page counted so far
        (the teacher's page count holds as many pages as it says, from 0)."""
        start = max(self.pages.get(im_id, 0) + 1, self.local_pages.get(im_id, 0))
        self.pages[im_id] = start
        return start

    def change_price(self, parent_id, price):
        """The teacher's new price for a student: the running lesson and those to come."""
        self.prices[parent_id] = price
        for course in self.courses.values():
            if course["parentId"] == parent_id and not course["ended"]:
                course["price"] = price

    def state(self):
        return {
            "courses": [self.courses[k] for k in sorted(self.courses)],
            "pages": {str(k): v for k, v in self.pages.items()},
            "local_pages": {str(k): v for k, v in self.local_pages.items()},
            "announced": {str(k): v for k, v in self.announced.items()},
            "synced": {str(k): v for k, v in self.synced.items()},
            "notes": self.notes, "error_books": self.error_books, "feedback": self.feedback,
            "ims": self.ims, "unrated": self.unrated,
            "prices": {str(k): v for k, v in self.prices.items()},
        }


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _pairs(text):
    return [(k.decode("utf-8", "replace"), v.decode("utf-8", "replace")) for k, v in decode_pairs(text)]


def _lessons(request):
    return request.app[LESSONS]


def _id(request):
    return int(request.match_info["id"])


def _signed(handler):
    """Answers "not signed in" unless the request carries a session."""

    async def wrapper(request, body):
        if not login_routes.signed_in(request, request.app[LESSONS]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, body)

    return wrapper


def _state(request):
    return _lessons(request)["lessons"]


async def start(request, body):
    code, msg, data = _state(request).start(dict(_pairs(body)))
    return _reply(data, code, msg)


async def check(request, body):
    code, msg, data = _state(request).check(_id(request))
    return _reply(data, code, msg)


async def end(request, body):
    return _reply(None, *_state(request).end(_id(request)))


async def add_summary(request, body):
    return _reply(None, *_state(request).add_summary(_id(request), dict(_pairs(body)).get("courseSummary", "")))


async def change_price(request, body):
    price = dict(_pairs(request.rel_url.raw_query_string)).get("price", "")
    try:
        value = float(price)
    except ValueError:
        return _reply(None, *BAD_PARAMS)
    _state(request).change_price(_id(request), value)
    return _reply(None)


async def student_balance(request, body):
    return _reply({"balance": START_BALANCE, "relBalance": START_BALANCE})


async def end_im(request, body):
    _state(request).ims.append({"action": "end", "imId": _id(request)})
    return _reply(None)


async def active_im(request, body):
    _state(request).ims.append({"action": "active", "imId": _id(request)})
    return _reply(None)


async def upload_url(request, body):
    im_id = dict(_pairs(request.rel_url.raw_query_string)).get("imId", "")
    if not im_id.isdigit():
        return _reply(None, *BAD_PARAMS)
    return _reply("https://%s/weixin/upload.html?imId=%s" % (request.host, im_id))


async def next_page(request, body):
    code, msg, data = _state(request).next_page(_id(request), dict(_pairs(body)))
    return _reply(data, code, msg)


async def check_num(request, body):
    try:
        _state(request).local_pages[_id(request)] = int(dict(_pairs(body)).get("pageCount", ""))
    except ValueError:
        return _reply(None, *BAD_PARAMS)
    return _reply(None)


async def push_pic_url(request, body):
    urls = [v for k, v in _pairs(body) if k == "fileNames"]
    if not urls:
        return _reply(None, *BAD_PARAMS)
    _state(request).announced.setdefault(_id(request), []).extend(urls)
    return _reply(None)


async def fetch_upload(request, body):
    pictures = _state(request).phone_pictures.get(_id(request), [])
    return _reply([{"resContent": url} for url in pictures])


async def sync_success(request, body):
    lessons = _state(request)
    im_id = _id(request)
    lessons.synced[im_id] = lessons.synced.get(im_id, 0) + len(lessons.phone_pictures.pop(im_id, []))
    return _reply(None)


async def error_books(request, body):
    form = dict(_pairs(body))
    _state(request).error_books.append({"parent_id": form.get("parent_id", ""),
                                        "error_urls": form.get("error_urls", "")})
    return _reply(None)


async def add_resource(request, body):
    form = dict(_pairs(body))
    if form.get("type") not in ("course-note", "course-pic", "course-ppt") or not form.get("content"):
        return _reply(None, *BAD_PARAMS)
    _state(request).notes.append({"courseId": _id(request), "type": form["type"],
                                  "content": form["content"], "key": form.get("key", "")})
    return _reply(None)


async def unappraised(request, body):
    return _reply([dict(r, studentPortrait=portraits.served_address(request, r["studentPortrait"]))
                   if "studentPortrait" in r else r for r in _state(request).unrated])


async def detail(request, body):
    code, msg, data = _state(request).detail(_id(request))
    if data is not None:
        data = dict(data, parent_portrait=portraits.served_address(request, data["parent_portrait"]))
    return _reply(data, code, msg)


async def toggle(request, body):
    code, msg, data = _state(request).toggle(dict(_pairs(request.rel_url.raw_query_string)).get("code"))
    return _reply(data, code, msg)


async def add_feedback(request, body):
    # The client sends these values in the service's own encoding ("+" for a space).
    form = dict(_pairs(body.replace("+", "%20")))
    return _reply(None, *_state(request).add_feedback(_id(request), form))


async def control(request):
    lessons = _state(request)
    body = await json_object(request)
    mode = body.get("check", lessons.check_mode)
    if mode not in CHECK_MODES:
        raise web.HTTPBadRequest(text="check: one of " + ", ".join(CHECK_MODES))
    lessons.check_mode = mode
    lessons.can_appraise = bool(body.get("can_appraise", lessons.can_appraise))
    if "unrated" in body:
        if not isinstance(body["unrated"], list):
            raise web.HTTPBadRequest(text="unrated: a list of course records")
        lessons.unrated = body["unrated"]
    return web.json_response({"check": lessons.check_mode, "can_appraise": lessons.can_appraise})


async def control_phone_pictures(request):
    body = await json_object(request)
    urls = body.get("urls")
    if not isinstance(body.get("im_id"), int) or not isinstance(urls, list):
        raise web.HTTPBadRequest(text="im_id: a number; urls: a list")
    _state(request).phone_pictures.setdefault(body["im_id"], []).extend(str(u) for u in urls)
    return web.json_response({"ok": True})


async def control_state(request):
    return web.json_response(_state(request).state(), dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    app[LESSONS]["lessons"].reset()


def add_routes(app, settings, checked):
    app[LESSONS] = {"settings": settings, "lessons": Lessons()}
    ctx = settings["context"]
    num = "{id:[0-9]{1,18}}"

    def post(path, handler):
        app.router.add_post(ctx + path, checked(_signed(handler)))

    def get(path, handler):
        app.router.add_get(ctx + path, checked(_signed(handler)))

    post("/v3/online-course/start", start)
    get("/v3/online-course/check/" + num, check)
    post("/v3/online-course/end/" + num, end)
    post("/v3/online-course/add-summary/" + num, add_summary)
    app.router.add_put(ctx + "/v3/relation/change-price/" + num, checked(_signed(change_price)))
    get("/account/student-balance/" + num, student_balance)
    post("/v3/common/end-im/" + num, end_im)
    post("/v3/common/active-im/" + num, active_im)
    get("/weixin/getUploadUrl", upload_url)
    post("/weixin/getNextPageNum/" + num, next_page)
    post("/weixin/check-num/" + num, check_num)
    post("/weixin/push-pic-url/" + num, push_pic_url)
    get("/weixin/fetch-upload/" + num, fetch_upload)
    post("/weixin/sync-success/" + num, sync_success)
    post("/errorBook/update/error_url", error_books)
    post("/course-resource/d25/add-or-update/" + num + "/online-course", add_resource)
    get("/course/record/unappraised", unappraised)
    get("/v3/online-course/detail/" + num, detail)
    get("/online-course/d25/toggle-scholar-appraise", toggle)
    post("/online-course/d25/add-feedback/" + num, add_feedback)
    app.router.add_post("/_control/lesson_services", control)
    app.router.add_post("/_control/lesson_services/phone_pictures", control_phone_pictures)
    app.router.add_get("/_control/lesson_services/state", control_state)
