#!/usr/bin/python3
"""Local development service: plays the tutoring service on loopback over HTTPS.

    /usr/bin/python3 devservice/server.py [--port N] [--state-dir DIR] [--data-dir DIR]

Prints one JSON line on standard output once it listens: its address, the CA
file the client must trust, the port of a listener whose certificate comes
from an authority nobody trusts, the address of the IM hub (HUB_PROTOCOL.md) and
the key of the test controls under /_control: each control request carries it in
the X-Control-Key header, else it is refused (403).
"""

import argparse
import asyncio
import hmac
import json
import logging
import os
import signal
import socket
import secrets
import ssl
import sys
import tempfile
import time
import zlib

from aiohttp import web

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bench_uploads  # noqa: E402
import bill_routes  # noqa: E402
import call_routes  # noqa: E402
import captcha  # noqa: E402
import certs  # noqa: E402
import class_course_detail_routes  # noqa: E402
import class_course_routes  # noqa: E402
import classroom_routes  # noqa: E402
import client_logs  # noqa: E402
import courseware_routes  # noqa: E402
import file_upload_token  # noqa: E402
import friend_routes  # noqa: E402
import h5_presentation  # noqa: E402
import homepage_routes  # noqa: E402
import hub_routes  # noqa: E402
import kept_data  # noqa: E402
import lesson_services  # noqa: E402
import login_routes  # noqa: E402
import nos_store  # noqa: E402
import main_window_routes  # noqa: E402
import media_routes  # noqa: E402
import peer_info  # noqa: E402
import portraits  # noqa: E402
import text_pages  # noqa: E402
import student_routes  # noqa: E402
import teacher_homepage_routes  # noqa: E402
import student_search_routes  # noqa: E402
import settings_routes  # noqa: E402
import transfers  # noqa: E402
import updates  # noqa: E402
import websocket_channel  # noqa: E402
from control_body import json_object  # noqa: E402
from request_hygiene import server_logger, unreadable_text  # noqa: E402
from signing import CheckError, Verifier, decode_pairs  # noqa: E402

STATE = web.AppKey("state", dict) if hasattr(web, "AppKey") else "state"
CONTROL_KEY_HEADER = "X-Control-Key"
REQUEST_HEAD_SECONDS = 10.0
log = logging.getLogger("service")


def load_json(name):
    with open(os.path.join(HERE, "data", name), encoding="utf-8") as f:
        return json.load(f)


def reply(data=None, code=0, msg="", **extra):
    body = {"code": code, "msg": msg, "data": data}
    body.update(extra)
    return web.json_response(body, dumps=lambda o: json.dumps(o, ensure_ascii=False))


class Misbehaviour:
    """One test-set rule: the next `count` requests under `path` misbehave."""

    def __init__(self, spec):
        self.path = spec["path"]
        self.mode = spec["mode"]
        self.count = int(spec.get("count", 1))
        self.spec = spec

    def matches(self, path):
        return self.count != 0 and path.startswith(self.path)


def cut_off(request):
    """Closes the request's connection mid-answer; a client that left first has none."""
    if request.transport is not None:
        request.transport.close()
    raise asyncio.CancelledError()


async def misbehave(request, rule, handler):
    mode, spec = rule.mode, rule.spec
    if mode == "delay":
        await asyncio.sleep(int(spec.get("delay_ms", 1000)) / 1000.0)
        return await handler(request)
    if mode == "drop":
        cut_off(request)
    if mode == "html":
        return web.Response(status=int(spec.get("status", 502)), content_type="text/html",
                            text="<html><head><title>502 Bad Gateway</title></head>"
                                 "<body>502 Bad Gateway</body></html>")
    if mode == "status":
        body = spec.get("body", {"code": 500, "msg": "internal error", "data": None})
        return web.json_response(body, status=int(spec.get("status", 500)))
    if mode == "redirect":
        return web.Response(status=int(spec.get("status", 302)), headers={"Location": spec["location"]},
                            text=spec.get("text", "moved"))
    if mode == "nonjson":
        return web.Response(text=spec.get("text", "service busy, try later"))
    if mode == "truncated":
        full = json.dumps({"code": 0, "msg": "", "data": {"filler": "x" * 256}}).encode()
        response = web.StreamResponse(headers={"Content-Type": "application/json"})
        response.content_length = len(full)
        await response.prepare(request)
        await response.write(full[:len(full) // 2])
        cut_off(request)
    if mode == "code":
        return reply(spec.get("data"), code=int(spec.get("code", 300)), msg=spec.get("msg", ""))
    if mode == "short":
        # A whole success reply, but the announced length is longer: the transfer fails.
        full = json.dumps({"code": 0, "msg": "", "data": None}).encode()
        response = web.StreamResponse(headers={"Content-Type": "application/json"})
        response.content_length = len(full) + 64
        await response.prepare(request)
        await response.write(full)
        cut_off(request)
    if mode == "stall":
        # A whole success reply in one chunk, then nothing, not even the last chunk.
        response = web.StreamResponse(headers={"Content-Type": "application/json"})
        response.enable_chunked_encoding()
        await response.prepare(request)
        await response.write(json.dumps({"code": 0, "msg": "", "data": None}).encode())
        await asyncio.sleep(float(spec.get("stall_s", 60)))
        cut_off(request)
    if mode == "gzip":
        # A small compressed body that inflates to inflated_mb MiB.
        return web.Response(body=inflating_body(int(spec.get("inflated_mb", 64))),
                            headers={"Content-Type": "application/json",
                                     "Content-Encoding": "gzip"})
    if mode == "large":
        return web.Response(body=b" " * (int(spec.get("size_mb", 20)) * 1024 * 1024),
                            content_type="application/json")
    raise web.HTTPBadRequest(text="unknown mode")


INFLATING = {}


def inflating_body(megabytes):
    """gzip of megabytes MiB of blanks, a few dozen KiB on the wire."""
    if megabytes not in INFLATING:
        packer = zlib.compressobj(9, zlib.DEFLATED, 31)
        block = b" " * (1024 * 1024)
        INFLATING[megabytes] = b"".join(packer.compress(block) for _ in range(megabytes)) + packer.flush()
    return INFLATING[megabytes]


@web.middleware
async def control_middleware(request, handler):
    state = request.app[STATE]
    path = request.rel_url.raw_path
    if path.startswith("/_control"):
        # The controls can issue tokens and act for any account: only whoever started
        # the service, which printed the key, may use them.
        key = request.headers.get(CONTROL_KEY_HEADER, "")
        if not hmac.compare_digest(key.encode("utf-8", "surrogateescape"), state["control_key"].encode()):
            raise web.HTTPForbidden(text="the test controls take the key the service printed")
        return await handler(request)
    state["served"] += 1
    state["served_paths"][path] = state["served_paths"].get(path, 0) + 1
    for rule in state["rules"]:
        if rule.matches(path):
            if rule.count > 0:
                rule.count -= 1
            return await misbehave(request, rule, handler)
    return await handler(request)


def checked(handler, body_signature=False):
    """Wraps a handler with the signature and time-stamp check of the service."""

    async def wrapper(request):
        state = request.app[STATE]
        body = (await request.read()).decode("utf-8", "replace")
        try:
            state["verifier"].check(request, body)
            if body_signature:
                state["verifier"].check_body_signature(body)
        except CheckError as e:
            return reply(None, code=403, msg="sign check failed: " + str(e))
        return await handler(request, body)

    return wrapper


async def server_ts(request, body):
    state = request.app[STATE]
    return reply(int(time.time()) + state["time_offset"])


async def item_type(request, body):
    kind = request.match_info["kind"]
    if kind not in ("1", "3", "53"):
        return reply(None, code=404, msg="unknown item type")
    return reply(load_json("items_%s.json" % kind))


async def countrys(request, body):
    return reply(load_json("countrys.json"))


async def client_config(request, body):
    config = load_json("client_config.json")
    return web.json_response(dict({"code": 0, "msg": ""}, **config),
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


async def teacher_info(request, body):
    settings = request.app[STATE]["settings"]
    if (request.headers.get("token") == settings["demo_token"]
            and request.headers.get("auth") == settings["demo_auth"]):
        info = load_json("teacher.json")
        return reply(dict(info, portraitUrl=portraits.served_address(request, info["portraitUrl"])))
    info = login_routes.simple_info(request)
    if info is None:
        return reply(None, code=300, msg="账号未登录，请重新登录")
    return reply(info)


async def usage_event(request, body):
    request.app[STATE]["events"].append(
        {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in decode_pairs(body)})
    return reply(None)


async def echo(request):
    """Returns the request exactly as it arrived, with the service's verdict on it."""
    state = request.app[STATE]
    body = (await request.read()).decode("utf-8", "replace")
    verdict = "ok"
    try:
        state["verifier"].check(request, body)
    except CheckError as e:
        verdict = str(e)
    return reply({
        "method": request.method,
        "path": request.rel_url.raw_path,
        "query": request.rel_url.raw_query_string,
        "headers": [[k, v] for k, v in request.headers.items()],
        "body": body,
        "signature": verdict,
    })


async def health(request):
    return web.json_response({"status": "UP"})


async def control_misbehave(request):
    spec = await json_object(request)
    request.app[STATE]["rules"].append(Misbehaviour(spec))
    return web.json_response({"ok": True})


async def control_reset(request):
    state = request.app[STATE]
    state["rules"].clear()
    state["events"].clear()
    request.app[login_routes.LOGIN]["accounts"].reset()
    captcha.reset(request.app)
    h5_presentation.reset(request.app)
    main_window_routes.reset(request.app)
    homepage_routes.reset(request.app)
    lesson_services.reset(request.app)
    courseware_routes.reset(request.app)
    bill_routes.reset(request.app)
    student_routes.reset(request.app)
    student_search_routes.reset(request.app)
    friend_routes.reset(request.app)
    settings_routes.reset(request.app)
    class_course_routes.reset(request.app)
    class_course_detail_routes.reset(request.app)
    classroom_routes.reset(request.app)
    request.app[call_routes.CALLS].reset()
    return web.json_response({"ok": True})


async def control_events(request):
    return web.json_response(request.app[STATE]["events"],
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


async def control_stats(request):
    state = request.app[STATE]
    return web.json_response({"served": state["served"], "paths": state["served_paths"]})


def make_app(settings, time_offset, student_reply_ms=800, data_dir=None):
    app = web.Application(middlewares=[control_middleware, unreadable_text], client_max_size=16 * 1024 * 1024,
                          handler_args={"logger": server_logger()})
    app[STATE] = {
        "settings": settings,
        "verifier": Verifier(settings),
        "rules": [],
        "events": [],
        "served": 0,
        "served_paths": {},
        "time_offset": time_offset,
        "control_key": secrets.token_urlsafe(24),
    }
    ctx = settings["context"]
    app.router.add_get(ctx + "/v3/common/ts", checked(server_ts))
    app.router.add_get(ctx + "/item/type/{kind}", checked(item_type))
    app.router.add_get(ctx + "/item/countrys", checked(countrys))
    app.router.add_get(ctx + "/scholar/simple/info", checked(teacher_info))
    app.router.add_get("/config/vexa-client-common/online/application", checked(client_config))
    app.router.add_post("/analysis/external/report/vexa", checked(usage_event, body_signature=True))
    app.router.add_route("*", ctx + "/test/echo{tail:.*}", echo)
    app.router.add_get("/health", health)
    text_pages.add_routes(app)
    websocket_channel.add_routes(app)
    transfers.add_routes(app, settings)
    bench_uploads.add_routes(app)
    client_logs.add_routes(app, settings, checked)
    file_upload_token.add_routes(app, settings, checked)
    lesson_services.add_routes(app, settings, checked)
    courseware_routes.add_routes(app, settings, checked)
    bill_routes.add_routes(app, settings, checked, lambda: time.time() + time_offset)
    settings_routes.add_routes(app, settings, checked)
    class_course_routes.add_routes(app, settings, checked)
    class_course_detail_routes.add_routes(app, settings, checked)
    classroom_routes.add_routes(app, settings, checked)
    updates.add_routes(app, settings)
    im = load_json("im.json")
    im["teams"] = im["teams"] + class_course_routes.course_teams(
        app, im["teacher"]["accid"], int((time.time() + time_offset) * 1000))
    hub_routes.add_routes(app, im, lambda: int((time.time() + time_offset) * 1000),
                          student_reply_ms / 1000.0, settings.get("zego_app"), data_dir)
    login_routes.add_routes(app, settings, checked, load_json("teachers.json"),
                            lambda: app[hub_routes.HUB]["tokens"])
    captcha.add_routes(app)
    h5_presentation.add_routes(app)
    peer_info.add_routes(app, settings, checked, load_json("im.json"))
    main_window_routes.add_routes(app, settings, checked)
    homepage_routes.add_routes(app, settings, checked, lambda: time.time() + time_offset)
    portraits.add_routes(app)
    call_routes.add_routes(app, settings, checked, load_json("im.json"))
    media_routes.add_routes(app)
    student_routes.add_routes(app, settings, checked, load_json("im.json"))
    student_search_routes.add_routes(app, settings, checked)
    friend_routes.add_routes(app, settings, checked, hub_routes.service_announcer(app, load_json("im.json")))
    teacher_homepage_routes.add_routes(app, settings, checked)
    app.router.add_post("/_control/misbehave", control_misbehave)
    app.router.add_post("/_control/reset", control_reset)
    app.router.add_get("/_control/events", control_events)
    app.router.add_get("/_control/stats", control_stats)
    keep_uploads(app, data_dir)
    return app


def keep_uploads(app, data_dir):
    """Uploads and the courseware library outlive a restart, as the hub's sessions do."""
    keepers = [kept_data.CloudObjects(app[transfers.KEY], data_dir),
               kept_data.ImFiles(app[nos_store.NOS], data_dir),
               kept_data.CoursewareLibrary(app[courseware_routes.COURSEWARE]["library"], data_dir)]
    for keeper in keepers:
        keeper.load()

    async def save(app):
        for keeper in keepers:
            keeper.save()

    async def forget(request):
        for keeper in keepers:
            keeper.forget()
        app[hub_routes.HUB]["keep"].forget()
        return web.json_response({"ok": True})

    app.on_cleanup.append(save)
    app.router.add_post("/_control/data/forget", forget)


def tls_context(files):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(files["cert"], files["key"])
    return ctx


def bind(host, port):
    """A socket bound to host in that host's own address family ("::1" is IPv6)."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    sock = socket.socket(family, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((host, port))
    return sock


def load_settings(path, client_config):
    """The service's checks, with the keys taken from the client's own configuration."""
    with open(path, encoding="utf-8") as f:
        settings = json.load(f)
    with open(client_config, encoding="utf-8") as f:
        config = json.load(f)
    settings["sign_key"] = config["sign_key"]
    settings["burialpoint_secret_key"] = config["keys"]["BURIALPOINT_SECRET_KEY"]
    settings["zego_app"] = (config["zego_app_id"], config["zego_app_sign"])
    return settings


async def watch_stdin(stop):
    """Ends the service when the process that started it closes our standard input."""
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while await reader.read(4096):
        pass
    stop.set()


def guard_request_heads(web_server):
    """Drops a connection whose first request head has not arrived in time: one that
    trickles its request (an upgrade, say) would otherwise hold its connection for ever."""
    made = web_server.connection_made

    def connection_made(handler, transport):
        made(handler, transport)
        asyncio.get_running_loop().call_later(REQUEST_HEAD_SECONDS, _drop_without_head, handler, transport)

    web_server.connection_made = connection_made


def _drop_without_head(handler, transport):
    if handler._request_count == 0 and not transport.is_closing():
        log.warning("service: a connection sent no whole request head within %g s; dropping it",
                    REQUEST_HEAD_SECONDS)
        transport.close()


async def serve(args):
    settings = load_settings(args.settings, args.client_config)
    trusted, untrusted = certs.ensure_certificates(args.state_dir)
    app = make_app(settings, args.time_offset, args.student_reply_ms, args.data_dir)
    runner = web.AppRunner(app, access_log=None)
    await runner.setup()
    guard_request_heads(runner.server)
    main_sock = bind(args.host, args.port)
    untrusted_sock = bind(args.host, 0)
    sites = [
        web.SockSite(runner, main_sock, ssl_context=tls_context(trusted), backlog=2048),
        web.SockSite(runner, untrusted_sock, ssl_context=tls_context(untrusted), backlog=128),
    ]
    for site in sites:
        await site.start()
    port = main_sock.getsockname()[1]
    untrusted_port = untrusted_sock.getsockname()[1]
    print(json.dumps({
        "address": "https://localhost:%d" % port,
        "host": "localhost",
        "port": port,
        "ca_file": trusted["ca"],
        "untrusted_address": "https://localhost:%d" % untrusted_port,
        "untrusted_port": untrusted_port,
        "state_dir": args.state_dir,
        "hub_address": "wss://localhost:%d%s" % (port, hub_routes.PATH),
        "control_key": app[STATE]["control_key"],
    }), flush=True)

    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGINT, signal.SIGTERM):
        loop.add_signal_handler(sig, stop.set)
    watcher = asyncio.ensure_future(watch_stdin(stop)) if args.exit_with_stdin else None
    await stop.wait()
    if watcher is not None:
        watcher.cancel()
    await runner.cleanup()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--port", type=int, default=0, help="port; 0 picks a free one")
    parser.add_argument("--state-dir", default=None,
                        help="folder for the CA and certificates (reused when valid); "
                             "a fresh temporary folder when not given")
    parser.add_argument("--data-dir", default=None,
                        help="folder where the service keeps the hub's sessions and waiting "
                             "messages, the uploads and the courseware library across restarts "
                             "(POST /_control/data/forget empties it); none when not given")
    parser.add_argument("--settings", default=os.path.join(HERE, "data", "service.json"),
                        help="checks and demo account of the service")
    parser.add_argument("--client-config",
                        default=os.path.join(HERE, "..", "res", "config", "app_config.json"),
                        help="the client configuration whose signing and usage-event keys the service shares")
    parser.add_argument("--time-offset", type=int, default=0,
                        help="seconds added to the server clock it reports")
    parser.add_argument("--student-reply-ms", type=int, default=800,
                        help="how long a simulated student takes to answer a text")
    parser.add_argument("--exit-with-stdin", action="store_true",
                        help="stop when standard input reaches its end")
    args = parser.parse_args()
    logging.basicConfig(stream=sys.stderr, level=logging.INFO, format="%(asctime)s %(name)s %(message)s")
    if args.host not in ("127.0.0.1", "localhost", "::1"):
        parser.error("the development service listens on loopback only")
    if args.state_dir is None:
        args.state_dir = tempfile.mkdtemp(prefix="vexa-devservice-")
    asyncio.run(serve(args))


if __name__ == "__main__":
    main()
