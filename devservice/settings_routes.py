"""The settings page's network lines: the lines a teacher may use for lessons,
with their stability scores, the one in use and the recommended one; a switch
moves the teacher to another line for the rest of the run.

Test controls:
  POST /_control/settings/channels {"switch": "ok"|"fail",
                                    "list": "ok"|"fail"|"object"|"text_scores",
                                    "lines": [line records]}
      how the next switches and lists answer ("object": data is an object,
      "text_scores": scores and recommendations sent as text) and the lines
      offered (omitted members keep their value);
  GET /_control/settings/state
      the lines as they stand and the switches the client asked for, in order.
"""

import json

from aiohttp import web

import login_routes
from control_body import json_object
from signing import decode_pairs

SETTINGS = web.AppKey("settings_routes", dict) if hasattr(web, "AppKey") else "settings_routes"
SWITCH_MODES = ("ok", "fail")
LIST_MODES = ("ok", "fail", "object", "text_scores")
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
UNKNOWN_LINE = (404, "线路不存在")
SWITCH_FAILED = (500, "线路切换失败，请稍后重试")
LIST_FAILED = (500, "线路列表获取失败")
DEMO_LINES = [
    {"name": "电信线路", "channel": "ct-sh-01", "status": 1, "score": 96, "recommend": True},
    {"name": "联通线路", "channel": "cu-bj-02", "status": 0, "score": 91, "recommend": False},
    {"name": "移动线路", "channel": "cm-gz-03", "status": 0, "score": 88, "recommend": False},
    {"name": "海外线路", "channel": "ov-hk-04", "status": 0, "score": 72, "recommend": False},
]


class Lines:
    """The lines and the switches asked for, apart from the transport."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.lines = [dict(line) for line in DEMO_LINES]
        self.switch_mode = "ok"
        self.list_mode = "ok"
        self.switches = []

    def listing(self):
        if self.list_mode == "fail":
            return LIST_FAILED + (None,)
        if self.list_mode == "object":
            return 0, "", {"lines": self.lines}
        if self.list_mode == "text_scores":
            return 0, "", [dict(line, score=str(line["score"]), recommend=str(line["recommend"]).lower())
                           for line in self.lines]
        return 0, "", self.lines

    def switch(self, form):
        channel, recommend = form.get("channel", ""), form.get("recommend", "")
        self.switches.append({"channel": channel, "recommend": recommend})
        if recommend not in ("true", "false"):
            return BAD_PARAMS
        if not any(line["channel"] == channel for line in self.lines):
            return UNKNOWN_LINE
        if self.switch_mode == "fail":
            return SWITCH_FAILED
        for line in self.lines:
            line["status"] = 1 if line["channel"] == channel else 0
        return 0, ""

    def control(self, body):
        switch_mode = body.get("switch", self.switch_mode)
        list_mode = body.get("list", self.list_mode)
        if switch_mode not in SWITCH_MODES or list_mode not in LIST_MODES:
            return False
        if "lines" in body:
            if not isinstance(body["lines"], list) or not all(isinstance(x, dict) for x in body["lines"]):
                return False
            self.lines = body["lines"]
        self.switch_mode, self.list_mode = switch_mode, list_mode
        return True

    def state(self):
        return {"lines": self.lines, "switches": self.switches,
                "switch": self.switch_mode, "list": self.list_mode}


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _lines(request):
    return request.app[SETTINGS]["lines"]


def _signed(handler):
    """Answers "not signed in" unless the request carries a session."""

    async def wrapper(request, body):
        if not login_routes.signed_in(request, request.app[SETTINGS]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, body)

    return wrapper


async def get_channels(request, body):
    code, msg, data = _lines(request).listing()
    return _reply(data, code, msg)


async def switch_channel(request, body):
    form = {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in decode_pairs(body)}
    return _reply(None, *_lines(request).switch(form))


async def control(request):
    lines = _lines(request)
    if not lines.control(await json_object(request)):
        raise web.HTTPBadRequest(text="switch: one of %s; list: one of %s; lines: a list of objects"
                                 % (", ".join(SWITCH_MODES), ", ".join(LIST_MODES)))
    return web.json_response({"switch": lines.switch_mode, "list": lines.list_mode})


async def control_state(request):
    return web.json_response(_lines(request).state(), dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    app[SETTINGS]["lines"].reset()


def add_routes(app, settings, checked):
    app[SETTINGS] = {"settings": settings, "lines": Lines()}
    path = settings["context"] + "/v3/common/channels"
    app.router.add_get(path, checked(_signed(get_channels)))
    app.router.add_post(path, checked(_signed(switch_channel)))
    app.router.add_post("/_control/settings/channels", control)
    app.router.add_get("/_control/settings/state", control_state)
