"""Requests the service cannot read are answered 400 with the reason, never with a 500
and a traceback: every route reads a JSON body through read_json, which bounds its
nesting before the recursive parser sees it; the middleware answers a body that is not
UTF-8 text wherever a route decodes it; and a request line or header past aiohttp's
limits is logged as one line (server_logger)."""

import json
import logging

from aiohttp import web
from aiohttp.http_exceptions import HttpProcessingError

from hub_frames import nesting_depth

# Deeper than any body a client of the service sends.
MAX_JSON_DEPTH = 64
NOT_UTF8 = "the request's text is not UTF-8"
REFUSE = object()
log = logging.getLogger("service")


async def read_json(request, not_json=REFUSE):
    """The request's body as JSON (any value). A body that is not UTF-8 or nests deeper than
    MAX_JSON_DEPTH is answered 400, and so is one that is not JSON unless not_json stands for it."""
    try:
        text = (await request.read()).decode("utf-8")
    except UnicodeDecodeError:
        raise web.HTTPBadRequest(text=NOT_UTF8)
    if nesting_depth(text) > MAX_JSON_DEPTH:
        raise web.HTTPBadRequest(text="JSON nested deeper than %d" % MAX_JSON_DEPTH)
    try:
        return json.loads(text)
    except ValueError:
        if not_json is REFUSE:
            raise web.HTTPBadRequest(text="the body is not JSON")
        return not_json


@web.middleware
async def unreadable_text(request, handler):
    """A route that decodes what came (a form, say) and finds no UTF-8 answers 400."""
    try:
        return await handler(request)
    except UnicodeDecodeError:
        raise web.HTTPBadRequest(text=NOT_UTF8)


class ServerLog(logging.LoggerAdapter):
    """aiohttp's connection log: a request it could not parse (a URL or header over its
    limit) is the client's fault, worth a line rather than a traceback."""

    def exception(self, msg, *args, exc_info=True, **kwargs):
        if isinstance(exc_info, HttpProcessingError):
            log.warning("service: refused a request it could not read: %s", exc_info.message)
            return
        super().exception(msg, *args, exc_info=exc_info, **kwargs)


def server_logger():
    return ServerLog(logging.getLogger("aiohttp.server"), {})
