"""Sign-in paths: password and SMS-code sign-in, verification codes, vendor tokens
for the hub, the signed-in teacher's simple information, password reset, logout.

Accounts and the SMS demo code come from data/teachers.json. A code is accepted
only after one was requested for that mobile number, for sms_code_lifetime_s.
Test controls: POST /_control/login/force {"text"} sets the client configuration's
"forceLoginThirdSys"; GET /_control/login/state lists the code requests and the
signed-in sessions' accounts.
"""

import json
import secrets
import time

from aiohttp import web

import portraits
from control_body import json_object
from signing import decode_pairs

LOGIN = web.AppKey("login", dict) if hasattr(web, "AppKey") else "login"

WRONG_PASSWORD = (104, "密码错误，请重新输入")
UNKNOWN_MOBILE = (103, "该手机号尚未注册")
WRONG_CODE = (105, "验证码错误，请重新输入")
EXPIRED_CODE = (106, "验证码已过期，请重新获取")
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
MISSING_FIELD = (400, "缺少参数")
CAPTCHA_HEADERS = ("gt-challenge", "gt-validate", "gt-seccode", "gt-id")


class Accounts:
    def __init__(self, data, clock=time.time):
        self.data = data
        self.clock = clock
        self.by_mobile = {a["mobile"]: dict(a) for a in data["accounts"]}
        self.code_requests = []
        self.sent_codes = {}
        self.sessions = {}
        self.force = data["force_login_third_sys"]

    def reset(self):
        self.by_mobile = {a["mobile"]: dict(a) for a in self.data["accounts"]}
        self.code_requests.clear()
        self.sent_codes.clear()
        self.sessions.clear()
        self.force = self.data["force_login_third_sys"]

    def check_code(self, mobile, vcode):
        """None when vcode is the code sent to mobile and still fresh, else the failure."""
        sent = self.sent_codes.get(mobile)
        if sent is None or self.clock() - sent > self.data["sms_code_lifetime_s"]:
            return EXPIRED_CODE
        if vcode != self.data["sms_demo_code"]:
            return WRONG_CODE
        return None

    def open_session(self, account):
        token, auth = secrets.token_urlsafe(24), secrets.token_urlsafe(24)
        self.sessions[(token, auth)] = account["mobile"]
        return token, auth

    def session_account(self, request):
        mobile = self.sessions.get((request.headers.get("token"), request.headers.get("auth")))
        return self.by_mobile.get(mobile) if mobile else None


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _fail(failure):
    return _reply(None, code=failure[0], msg=failure[1])


def _form(body):
    return {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in decode_pairs(body)}


def _accounts(request):
    return request.app[LOGIN]["accounts"]


async def sign_in(request, body):
    accounts = _accounts(request)
    form = _form(body)
    account = accounts.by_mobile.get(form.get("mobile", ""))
    if not form.get("mobile") or "source" not in form or "countryId" not in form:
        return _fail(MISSING_FIELD)
    if account is None:
        return _fail(UNKNOWN_MOBILE)
    if "vcode" in form:
        failure = accounts.check_code(account["mobile"], form["vcode"])
        if failure:
            return _fail(failure)
        accounts.sent_codes.pop(account["mobile"], None)
    elif form.get("password") != account["password"]:
        return _fail(WRONG_PASSWORD)
    token, auth = accounts.open_session(account)
    # The hub tokens of the account's earlier sign-ins end with this one.
    request.app[LOGIN]["hub_tokens"]().end_sign_ins(account["accid"], keep=(token, auth))
    return _reply({
        "token": token,
        "auth": auth,
        "is_completed": account["is_completed"],
        "user_info": {
            "mobile": account["mobile"],
            "user_id": int(account["user_id"]),
            "name": account["info"]["name"],
            "portrait_url": portraits.served_address(request, account["info"]["portraitUrl"]),
            "province_id": account["info"]["province"]["id"],
            "gender": account["gender"],
        },
    })


async def verify_code(request, body):
    accounts = _accounts(request)
    mobile = request.query.get("mobile", "")
    accounts.code_requests.append({
        "mobile": mobile,
        "type": request.query.get("type", ""),
        "countryId": request.query.get("countryId"),
        "headers": {name: request.headers.get(name) for name in CAPTCHA_HEADERS},
    })
    if any(request.headers.get(name) is None for name in CAPTCHA_HEADERS):
        return _reply(None, code=401, msg="图形验证未通过")
    if mobile not in accounts.by_mobile:
        return _fail(UNKNOWN_MOBILE)
    accounts.sent_codes[mobile] = accounts.clock()
    return _reply(None)


async def reset_password(request, body):
    accounts = _accounts(request)
    form = _form(body)
    account = accounts.by_mobile.get(form.get("mobile", ""))
    if account is None:
        return _fail(UNKNOWN_MOBILE)
    failure = accounts.check_code(account["mobile"], form.get("vcode", ""))
    if failure:
        return _fail(failure)
    if not form.get("password"):
        return _fail(MISSING_FIELD)
    accounts.sent_codes.pop(account["mobile"], None)
    account["password"] = form["password"]
    return _reply(None)


async def client_config(request, body):
    return _reply({"forceLoginThirdSys": _accounts(request).force})


async def vendor_tokens(request, body):
    account = _accounts(request).session_account(request)
    if account is None:
        return _fail(NOT_SIGNED_IN)
    tokens = request.app[LOGIN]["hub_tokens"]()
    accid = account["accid"]
    sign_in = _sign_in(request)
    return _reply({
        "accid": accid,
        "token": tokens.issue(accid, sign_in),
        "agoraUser2": accid,
        "agoraUser2SignalKey": tokens.issue(accid, sign_in),
    })


def _sign_in(request):
    return request.headers.get("token"), request.headers.get("auth")


def simple_info(request):
    """The signed-in teacher's information, or None without a session."""
    account = _accounts(request).session_account(request)
    if not account:
        return None
    return dict(account["info"], portraitUrl=portraits.served_address(request, account["info"]["portraitUrl"]))


def signed_in(request, settings):
    """The request carries the fixed demo session or a signed-in teacher's."""
    demo = (request.headers.get("token") == settings["demo_token"]
            and request.headers.get("auth") == settings["demo_auth"])
    return demo or simple_info(request) is not None


async def logout(request, body):
    accounts = _accounts(request)
    accounts.sessions.pop(_sign_in(request), None)
    request.app[LOGIN]["hub_tokens"]().end_sign_in(_sign_in(request))
    return _reply(None)


async def control_force(request):
    text = (await json_object(request)).get("text")
    if not isinstance(text, str):
        raise web.HTTPBadRequest(text="text: the forceLoginThirdSys text")
    _accounts(request).force = text
    return web.json_response({"text": text})


async def control_expire(request):
    """Ends the account's sessions on the service: its next calls answer "not signed in"."""
    accounts = _accounts(request)
    mobile = (await json_object(request)).get("mobile")
    if mobile not in accounts.by_mobile:
        raise web.HTTPNotFound(text="unknown mobile")
    ended = [key for key, owner in accounts.sessions.items() if owner == mobile]
    for key in ended:
        del accounts.sessions[key]
        request.app[LOGIN]["hub_tokens"]().end_sign_in(key)
    return web.json_response({"mobile": mobile, "ended": len(ended)})


async def control_state(request):
    accounts = _accounts(request)
    return web.json_response({
        "code_requests": accounts.code_requests,
        "sessions": sorted(set(accounts.sessions.values())),
    }, dumps=lambda o: json.dumps(o, ensure_ascii=False))


def add_routes(app, settings, checked, data, hub_tokens):
    """hub_tokens gives the hub's TokenBook, which issues the vendor tokens."""
    accounts = Accounts(data)
    app[LOGIN] = {"accounts": accounts, "hub_tokens": hub_tokens}
    ctx = settings["context"]
    app.router.add_post(ctx + "/member/external/teacher/signin", checked(sign_in))
    app.router.add_get(ctx + "/v3/sms/vcode/", checked(verify_code))
    app.router.add_post(ctx + "/password/reset/1", checked(reset_password))
    app.router.add_get(ctx + "/client-config/common", checked(client_config))
    app.router.add_get(ctx + "/v3/common/ext-login-tokens", checked(vendor_tokens))
    app.router.add_get(ctx + "/scholar/logout", checked(logout))
    app.router.add_post("/_control/login/force", control_force)
    app.router.add_get("/_control/login/state", control_state)
    app.router.add_post("/_control/login/expire", control_expire)
    return accounts
