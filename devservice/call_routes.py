"""The call service: starting a call to a student, what happened to it, and the
Agora channel key of its channel. Replies of the start request carry a
signature over their extra data, made with the signing key as the client checks
it.

Test controls:
  POST /_control/calls/start {"channel": "111", "sign": "good"|"bad", "code": 0}
      the vendor text of the next start replies, whether their signature holds,
      and the service code they answer with (1014: the student is in a call);
  POST /_control/calls/students/{accid}/call {"to": teacher accid, "vendor": "agora"|"netease"}
      the simulated student rings the teacher over Agora signalling or a
      NetEase real-time session, with its own call record and custom info;
  GET /_control/calls/state  every call with its actions.
Whether a simulated student answers a teacher's call, over either vendor, is
the signalling family's control (/_control/hub/students/{accid}/sig_answer).
"""

import itertools
import json
import re
import secrets

from aiohttp import web

import classroom_routes
import hub_routes
import portraits
from control_body import json_object
from hub_students import FIRST_STUDENT_UID
from signing import decode_pairs, md5_hex

CALLS = web.AppKey("calls", dict) if hasattr(web, "AppKey") else "calls"
FIRST_CALL_ID = 7001
CHANNEL = re.compile(r"^[A-Za-z0-9_.~-]{1,64}$")
UNKNOWN_STUDENT = (404, "学生不存在")
UNKNOWN_CALL = (404, "通话不存在")
STUDENT_BUSY = (1014, "学生正在通话中")
NO_CHAT = (404, "该学员暂时无法接收消息")


def reply_sign(sign_key, extra):
    """The digest the client checks: the signing key and every other member's
    text, sorted byte-wise, joined, MD5."""
    items = [sign_key.encode("utf-8")] + [_text(v).encode("utf-8") for k, v in extra.items() if k != "sign"]
    items.sort()
    return md5_hex(b"".join(items))


def _text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


class Calls:
    def __init__(self, students, sign_key):
        self.sign_key = sign_key
        self.students = {FIRST_STUDENT_UID + i: s for i, s in enumerate(students)}
        self.uids = {s["accid"]: uid for uid, s in self.students.items()}
        self.ids = itertools.count(FIRST_CALL_ID)
        self.calls = {}
        self.reset()

    def reset(self):
        self.vendors = "111"
        self.sign_good = True
        self.code = 0
        self.calls.clear()

    def open_call(self, student, caller):
        call_id = next(self.ids)
        # The channel is named by the call's IM id, which the lesson's recording
        # activation (/v3/common/active-im/{id}) sends back.
        self.calls[call_id] = {"id": call_id, "student": student["accid"], "caller": caller,
                               "channel": str(call_id), "actions": []}
        return self.calls[call_id]

    def chat_peer(self, uid):
        """The start-chat reply's (code, msg, data): the IM account of a student
        the service knows; a student without one cannot be messaged."""
        student = self.students.get(uid)
        if student is None:
            return NO_CHAT + (None,)
        return 0, "", {"peerAccid": student["accid"]}

    def start(self, form):
        """The start reply's (code, msg, data, extra)."""
        try:
            student = self.students.get(int(form.get("peerUid", "")))
        except ValueError:
            student = None
        if student is None:
            return UNKNOWN_STUDENT + (None, None)
        if self.code == STUDENT_BUSY[0]:
            return STUDENT_BUSY + (None, None)
        call = self.open_call(student, "teacher")
        call["launchFrom"] = form.get("launchFrom", "")
        accid = student["accid"]
        extra = {
            "channel": self.vendors,
            "peerAccountList": accid,
            "price": "30",
            "peerAccid": accid,
            "channelName": call["channel"],
            "mixZegoStreamId": "mix-%d" % call["id"],
            "myZegoStreamId": "tea-%d" % call["id"],
            "peerZegoStreamId": "stu-%d" % call["id"],
            "zegoRoomId": "room-%d" % call["id"],
            "expires": 60,
        }
        extra["sign"] = reply_sign(self.sign_key, extra) if self.sign_good else "0" * 32
        return 0, "", call["id"], extra

    def student_custom_info(self, call, student, portrait, method=1):
        return json.dumps({
            "sId": str(self.uids[student["accid"]]),
            "sName": student["name"],
            "sLogoUrl": portrait,
            "sNimId": student["accid"],
            "servImId": str(call["id"]),
            "inviteMethod": method, "audioService": method, "dataService": method,
            "tOnlinePrice": "30", "isTrialCourse": False, "trialCourseRemainTime": 0,
            "exchange_version": 13,
        }, ensure_ascii=False)

    def state(self):
        return {"vendors": self.vendors, "calls": [self.calls[k] for k in sorted(self.calls)]}


def _reply(data=None, code=0, msg="", extra=None):
    body = {"code": code, "msg": msg, "data": data}
    if extra is not None:
        body["extraData"] = extra
    return web.json_response(body, dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _form(body):
    return {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in decode_pairs(body)}


def _calls(request):
    return request.app[CALLS]


async def start_im(request, body):
    code, msg, data, extra = _calls(request).start(_form(body))
    return _reply(data, code, msg, extra)


async def start_chat(request, body):
    code, msg, data = _calls(request).chat_peer(int(request.match_info["id"]))
    return _reply(data, code, msg)


async def action_im(request, body):
    call = _calls(request).calls.get(int(request.match_info["id"]))
    if call is None:
        return _reply(None, *UNKNOWN_CALL)
    form = _form(body)
    call["actions"].append({"action": form.get("action", ""), "flag": form.get("flag", "")})
    return _reply(None)


async def channel_token(request, body):
    channel = request.match_info["channel"]
    known = any(c["channel"] == channel for c in _calls(request).calls.values()) \
        or classroom_routes.is_class_channel(request.app, channel)
    if not CHANNEL.match(channel) or not known:
        return _reply(None, *UNKNOWN_CALL)
    return _reply({"channelKey": secrets.token_urlsafe(16), "recordingKey": "rec-" + channel})


async def control_start(request):
    calls = _calls(request)
    body = await json_object(request)
    vendors = body.get("channel", calls.vendors)
    if not isinstance(vendors, str) or not re.match(r"^[0-9]{3}$", vendors):
        raise web.HTTPBadRequest(text="channel: three vendor digits")
    calls.vendors = vendors
    calls.sign_good = body.get("sign", "good") != "bad"
    calls.code = STUDENT_BUSY[0] if body.get("code") == STUDENT_BUSY[0] else 0
    return web.json_response({"channel": vendors, "sign": "good" if calls.sign_good else "bad",
                              "code": calls.code})


async def control_student_call(request):
    calls = _calls(request)
    accid = request.match_info["accid"]
    student = next((s for s in calls.students.values() if s["accid"] == accid), None)
    if student is None:
        raise web.HTTPNotFound(text="unknown student")
    body = await json_object(request)
    to, vendor = body.get("to"), body.get("vendor", "agora")
    if not isinstance(to, str) or vendor not in ("agora", "netease"):
        raise web.HTTPBadRequest(text="to: the teacher's account; vendor: agora or netease")
    hub = request.app[hub_routes.HUB]
    party = hub["students"].students.get(accid)
    if party is None or not party.online():
        raise web.HTTPConflict(text="the student is offline")
    call = calls.open_call(student, accid)
    portrait = portraits.served_address(request, portraits.address(accid))
    if vendor == "agora":
        code = hub["sig"].invite(accid, call["channel"], to, calls.student_custom_info(call, student, portrait))
        return web.json_response({"code": code, "call": call["id"], "channel": call["channel"]})
    # The session names the call's channel, which the teacher's lesson start reports.
    party.start_session(to, calls.student_custom_info(call, student, portrait, method=0),
                        channel_id=call["channel"])
    code, session_id = party.last_session_result() or (500, "")
    return web.json_response({"code": code, "call": call["id"], "channel": call["channel"],
                              "session_id": session_id})


async def control_state(request):
    return web.json_response(_calls(request).state(), dumps=lambda o: json.dumps(o, ensure_ascii=False))


def add_routes(app, settings, checked, im_data):
    calls = Calls(im_data["students"], settings["sign_key"])
    app[CALLS] = calls
    ctx = settings["context"]
    app.router.add_post(ctx + "/v3/common/start-im", checked(start_im))
    app.router.add_post(ctx + "/v3/common/action-im/{id:[0-9]{1,18}}", checked(action_im))
    app.router.add_post(ctx + "/v3/common/start-chat/{id:[0-9]{1,18}}", checked(start_chat))
    app.router.add_get(ctx + "/v3/common/ext-im-channel-token/agora/{channel}", checked(channel_token))
    app.router.add_post("/_control/calls/start", control_start)
    app.router.add_post("/_control/calls/students/{accid}/call", control_student_call)
    app.router.add_get("/_control/calls/state", control_state)
    return calls
