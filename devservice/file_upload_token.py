"""Upload tokens for the cloud store, as the head-portrait editor and the log upload ask for them."""

import json
import secrets

from aiohttp import web

import login_routes
from signing import decode_pairs

KINDS = ("course-note",)


def reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def make_handler(settings):
    async def upload_token(request, body):
        if not login_routes.signed_in(request, settings):
            return reply(None, code=300, msg="账号未登录，请重新登录")
        form = {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in decode_pairs(body)}
        name = form.get("filename", "")
        if not name or "/" in name or form.get("type") not in KINDS:
            return reply(None, code=400, msg="参数错误")
        origin = "%s://%s" % (request.scheme, request.host)
        return reply({"token": "dev-" + secrets.token_hex(16), "baseUrl": origin + "/qiniu-objects/"})

    return upload_token


def add_routes(app, settings, checked):
    """checked: the service's signature check around a handler(request, body)."""
    app.router.add_post(settings["context"] + "/file-upload/token", checked(make_handler(settings)))
