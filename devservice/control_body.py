"""The JSON object a test-control request carries."""

from aiohttp import web

from request_hygiene import read_json


async def json_object(request):
    """The body as a dict; anything else is answered with 400."""
    body = await read_json(request)
    if not isinstance(body, dict):
        raise web.HTTPBadRequest(text="JSON object expected")
    return body


def mode_control(key, modes, field="mode"):
    """A control that sets request.app[key][field] to the body's "mode", one of modes;
    anything else is answered with 400."""

    async def control(request):
        mode = (await json_object(request)).get("mode")
        if mode not in modes:
            raise web.HTTPBadRequest(text="mode: one of " + ", ".join(modes))
        request.app[key][field] = mode
        return web.json_response({"mode": mode})

    return control
