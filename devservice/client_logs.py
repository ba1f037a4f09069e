"""The client-log report; log files get their upload token like any other upload."""

from urllib.parse import parse_qsl

from aiohttp import web

REPORTS = "client_log_reports"


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data})


async def client_logs(request, body):
    pairs = parse_qsl(body or request.query_string, keep_blank_values=True)
    request.app[REPORTS].append(dict(pairs))
    return _reply(None)


async def control_reports(request):
    return web.json_response(request.app[REPORTS])


def add_routes(app, settings, checked):
    """checked wraps a handler with the service's signature check."""
    app[REPORTS] = []
    ctx = settings["context"]
    app.router.add_route("*", ctx + "/log/client-logs", checked(client_logs))
    app.router.add_get("/_control/client-logs", control_reports)
