"""The teacher's friends: the applications students sent her (some older than a
week), the count of those still waiting, accepting and rejecting one, her own
friend requests with their greetings, and the remark names she gives her
students, which the student list and details then show.

A new application reaches the teacher's client as the service administrator's
IM message whose body and attachment are {"type": "2", "userId": ...}, as the
service tells the client to count the applications again.

Test controls:
  POST /_control/friends/apply {"accid"?, "remark"?}  a student applies: a simulated
        student of the IM demo data when accid names one, otherwise a new made-up
        student; answers {"userId", "code"} (code: the IM message's relay code).
  GET  /_control/friends/state  the applications, the friend requests and the remark names.
"""

import json
import time

from aiohttp import web

import login_routes
import portraits
import student_routes
from control_body import json_object
from student_routes import BAD_PARAMS, NOT_FOUND, NOT_SIGNED_IN, _number, _pairs, _reply

FRIENDS = web.AppKey("friends", dict) if hasattr(web, "AppKey") else "friends"
DAY = 86400
GREETING_LIMIT = 50
REMARK_LIMIT = 6
FIRST_APPLICANT = 3001
NOT_APPLYING = (409, "该申请已处理")
ALREADY_FRIENDS = (409, "该学生已经是您的好友")
TOO_LONG = (400, "内容过长")
# Made-up applicants: name, grade, province, greeting, status, age in days.
DEMO_APPLICANTS = [
    ("陈思琪", "初二", "浙江", "王老师好，我是陈思琪，想请您辅导数学", "applying", 1),
    ("周子航", "初三", "江苏", "上次试听课很有收获，想继续跟您学物理", "applying", 3),
    ("吴雨桐", "高一", "上海", "老师好！", "normal", 5),
    ("郑浩然", "初一", "北京", "老师您好，我数学基础比较弱，想请您帮帮我", "applying", 9),
    ("孙佳怡", "高二", "广东", "想请老师帮忙看看错题", "delete", 15),
    ("冯子墨", "初二", "浙江", "老师好，我是冯子墨", "applying", 20),
]
MADE_UP_NAMES = ["许嘉宁", "马一鸣", "朱小满", "胡安然", "林可欣", "高子轩"]


def utf16_length(text):
    return len(text.encode("utf-16-le")) // 2


class Friends:
    """Applications and friend requests, apart from the transport."""

    def __init__(self, roster, clock=time.time):
        self.roster = roster
        self.clock = clock
        self.reset()

    def reset(self):
        now = int(self.clock())
        self.applications = [self.application(FIRST_APPLICANT + i, name, grade, province, remark, status,
                                              now - age * DAY - i * 60)
                             for i, (name, grade, province, remark, status, age) in enumerate(DEMO_APPLICANTS)]
        self.requests = []
        self.made_up = 0

    @staticmethod
    def application(uid, name, grade, province, remark, status, when, accid="", portrait=""):
        return {"accid": accid, "userId": str(uid), "name": name, "portraitUrl": portrait, "province": province,
                "grade": grade, "remark": remark, "status": status, "gmtModify": when}

    def newest_first(self):
        return sorted(self.applications, key=lambda a: -a["gmtModify"])

    def waiting(self):
        return sum(1 for a in self.applications if a["status"] == "applying")

    def find(self, user_id):
        return next((a for a in self.applications if a["userId"] == user_id), None)

    def settle(self, user_id, status):
        application = self.find(user_id)
        if application is None:
            return NOT_FOUND
        if application["status"] != "applying":
            return NOT_APPLYING
        application.update(status=status, gmtModify=int(self.clock()))
        return None

    def apply(self, accid, remark):
        """A new application, from the roster's IM student accid or a made-up student."""
        index = next((i for i, s in enumerate(self.roster.im_students) if s["accid"] == accid), None)
        if index is not None:
            student = self.roster.student(self.roster.uid(index))
            uid, name, grade = self.roster.uid(index), student["parent_name"], student["grade"]
            province, portrait = student["province"]["name"], student["portrait_url"]
        else:
            self.made_up += 1
            uid = FIRST_APPLICANT + len(DEMO_APPLICANTS) + self.made_up
            name = MADE_UP_NAMES[self.made_up % len(MADE_UP_NAMES)]
            grade, province, accid, portrait = "初二", "浙江", "", ""
        application = self.application(uid, name, grade, province, remark or "老师好，想加您为好友",
                                       "applying", int(self.clock()), accid or "", portrait)
        existing = self.find(str(uid))
        if existing is not None:
            self.applications.remove(existing)
        self.applications.append(application)
        return application


def _signed(handler):
    async def wrapper(request, body):
        state = request.app[FRIENDS]
        if not login_routes.signed_in(request, state["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, state["friends"], _pairs(request, body))
    return wrapper


async def apply_list(request, friends, pairs):
    params = dict(pairs)
    page, size = _number(params, "page"), _number(params, "pageSize")
    if page is None or size is None:
        return _reply(None, *BAD_PARAMS)
    return _reply([dict(a, portraitUrl=portraits.served_address(request, a["portraitUrl"]))
                   for a in friends.newest_first()[(page - 1) * size:page * size]])


async def apply_count(request, friends, pairs):
    return _reply({"stuApplying": friends.waiting()})


async def accept(request, friends, pairs):
    refused = friends.settle(request.match_info["id"], "normal")
    return _reply(None, *refused) if refused else _reply(None)


async def reject(request, friends, pairs):
    refused = friends.settle(request.match_info["id"], "delete")
    return _reply(None, *refused) if refused else _reply(None)


async def add_friend(request, friends, pairs):
    params = dict(pairs)
    peer, remark = params.get("peerId", ""), params.get("remark", "")
    if not peer.isdigit() or params.get("peerType") != "0":
        return _reply(None, *BAD_PARAMS)
    if utf16_length(remark) > GREETING_LIMIT:
        return _reply(None, *TOO_LONG)
    friends.requests.append({"peerId": peer, "remark": remark})
    if friends.roster.student(int(peer)) is not None:
        return _reply(None, *ALREADY_FRIENDS)
    return _reply(None)


async def remark_name(request, friends, pairs):
    uid = int(request.match_info["id"])
    if friends.roster.student(uid) is None:
        return _reply(None, *NOT_FOUND)
    names = [v for k, v in pairs if k == "remarkName"]
    if len(names) != 1:
        return _reply(None, *BAD_PARAMS)
    if utf16_length(names[0]) > REMARK_LIMIT:
        return _reply(None, *TOO_LONG)
    friends.roster.remarks[uid] = names[0]
    return _reply(None)


def new_application_notice(application):
    return json.dumps({"type": "2", "userId": application["userId"]})


async def control_apply(request):
    state = request.app[FRIENDS]
    body = await json_object(request)
    accid, remark = body.get("accid"), body.get("remark", "")
    if (accid is not None and not isinstance(accid, str)) or not isinstance(remark, str) \
            or utf16_length(remark) > GREETING_LIMIT:
        raise web.HTTPBadRequest(text="accid: text; remark: text of up to 50 characters")
    application = state["friends"].apply(accid, remark)
    code = state["announce"](new_application_notice(application))
    return web.json_response({"userId": application["userId"], "code": code},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


async def control_state(request):
    friends = request.app[FRIENDS]["friends"]
    return web.json_response({"applications": friends.newest_first(), "waiting": friends.waiting(),
                              "requests": friends.requests,
                              "remarks": {str(k): v for k, v in sorted(friends.roster.remarks.items())}},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    app[FRIENDS]["friends"].reset()


def add_routes(app, settings, checked, announce=lambda text: 0):
    """announce(text): tells the teacher's client of a new application; returns a relay code.
    Needs the student routes, whose roster holds the students and their remark names."""
    roster = app[student_routes.STUDENTS]["roster"]
    app[FRIENDS] = {"settings": settings, "friends": Friends(roster, roster.clock), "announce": announce}
    ctx = settings["context"]
    user = "{id:[^/]{1,64}}-0"

    def route(method, path, handler):
        app.router.add_route(method, ctx + path, checked(_signed(handler)))

    route("GET", "/relation/getRelationApplyList/0", apply_list)
    route("GET", "/relation/appending/cnt", apply_count)
    route("POST", "/relation/accept/friend/" + user, accept)
    route("POST", "/relation/delete/friend/" + user, reject)
    route("POST", "/relation/add/my_stu", add_friend)
    route("POST", "/v3/relation/p/remark-student-name/{id:[0-9]{1,18}}", remark_name)
    app.router.add_post("/_control/friends/apply", control_apply)
    app.router.add_get("/_control/friends/state", control_state)
