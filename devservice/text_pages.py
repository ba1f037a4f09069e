"""Text pages of the service (agreements, rules, help) from data/pages: any of them under
/pages/, and those the client opens at their own addresses on the web host."""

import os

from aiohttp import web

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "pages")
# The client's address of a page -> its file.
CLIENT_PAGES = {
    "/agreement/service-agreement.html": "service_agreement.html",
    "/accessory/about-class/": "about_class.html",
    "/accessory/payment-rules/": "payment_rules.html",
}


def _reply(name):
    path = os.path.join(FOLDER, name)
    if not os.path.isfile(path):
        return web.Response(status=404, text="not found")
    with open(path, encoding="utf-8") as f:
        return web.Response(text=f.read(), content_type="text/html", charset="utf-8")


async def page(request):
    return _reply(request.match_info["name"])


def _serving(name):
    async def serve(request):
        return _reply(name)
    return serve


def add_routes(app):
    app.router.add_get("/pages/{name:[a-z_]+\\.html}", page)
    for address, name in CLIENT_PAGES.items():
        app.router.add_get(address, _serving(name))
