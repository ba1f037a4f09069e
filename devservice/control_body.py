"""The JSON object a test-control request carries."""

from aiohttp import web


async def json_object(request):
    """The body as a dict; anything else is answered with 400."""
    try:
        body = await request.json()
    except ValueError:
        raise web.HTTPBadRequest(text="JSON expected")
    if not isinstance(body, dict):
        raise web.HTTPBadRequest(text="JSON object expected")
    return body
