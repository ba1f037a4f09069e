"""What the client's main window asks for when it opens: the start-app report and the
pop-up adverts with their pictures (the home page serves its banner adverts). The test
control chooses how the adverts answer and lists the main window's requests in the order they came."""

import json
import os
import struct
import zlib

from aiohttp import web

from control_body import mode_control
import login_routes

MAIN_WINDOW = web.AppKey("main_window", dict) if hasattr(web, "AppKey") else "main_window"
HERE = os.path.dirname(os.path.abspath(__file__))
# ok: adverts with pictures; none: no adverts; broken: a picture that is not one;
# missing: a picture that is not there; fail: the request fails.
ADVERT_MODES = ("ok", "none", "broken", "missing", "fail")


def _png(width, height, colour):
    """A plain picture with a lighter band, so that the poster shows something."""
    light = tuple(min(255, c + 60) for c in colour)
    rows = b"".join(b"\x00" + bytes(light if height // 3 < y < height // 2 else colour) * width
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + \
        chunk(b"IEND", b"")


PICTURES = {
    "poster_1.png": _png(300, 400, (47, 127, 208)),
    "poster_2.png": _png(300, 400, (230, 126, 34)),
    "broken.png": b"not a picture",
}


def _state(request):
    return request.app[MAIN_WINDOW]


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _note(request, name):
    account = login_routes.simple_info(request)
    _state(request)["requests"].append({"name": name, "signed_in": account is not None})


def _picture_url(request, name):
    return "%s://%s/adverts/pictures/%s" % (request.scheme, request.host, name)


def _adverts(request, names):
    mode = _state(request)["advert_mode"]
    if mode == "none":
        return []
    if mode in ("broken", "missing"):
        names = ["broken.png" if mode == "broken" else "gone.png"]
    return [{"image": _picture_url(request, n), "url": "https://%s/pages/advert.html" % request.host}
            for n in names]


async def start_app(request, body):
    _note(request, "start-app")
    if login_routes.simple_info(request) is None:
        return _reply(None, code=300, msg="账号未登录，请重新登录")
    return _reply(None)


async def pop_adverts(request, body):
    _note(request, "pop adverts")
    if _state(request)["advert_mode"] == "fail":
        return _reply(None, code=500, msg="活动服务暂不可用")
    adverts = _adverts(request, ["poster_1.png", "poster_2.png"])
    return _reply([{"list": adverts}] if adverts else [])


async def picture(request):
    data = PICTURES.get(request.match_info["name"])
    if data is None:
        return web.Response(status=404, text="not found")
    return web.Response(body=data, content_type="image/png")


async def control_requests(request):
    return web.json_response(_state(request)["requests"])


def reset(app):
    app[MAIN_WINDOW].update(advert_mode="ok", requests=[])


def add_routes(app, settings, checked):
    app[MAIN_WINDOW] = {}
    reset(app)
    ctx = settings["context"]
    app.router.add_post(ctx + "/app/start-app", checked(start_app))
    app.router.add_get("/vexa-activity/external/adverts/pop/", checked(pop_adverts))
    app.router.add_get("/adverts/pictures/{name}", picture)
    app.router.add_post("/_control/adverts",
                        mode_control(MAIN_WINDOW, ADVERT_MODES, "advert_mode"))
    app.router.add_get("/_control/main_window/requests", control_requests)
