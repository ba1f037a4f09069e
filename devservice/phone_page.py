"""The phone's picture page of a lesson: POST /weixin/phone/{imId} with a picture's bytes (PNG or
JPEG, up to 8 MiB). The picture takes the lesson's next page, whose number its name carries as the
client names picture pages ("_page<n>_leaf<n>"); it goes to the IM file store, and its address
reaches the teacher as
the service administrator's IM message with the attachment
{"type": "1", "imId": "<imId>", "urlList": [address]}, as the service tells the teacher's client
what her phone took during a lesson. The answer is {"code": the message's relay code, "url"}."""

import json
import secrets

from aiohttp import web

from hub import P2P, Party

PATH = "/weixin/phone/{im_id:[0-9]{1,18}}"
MAX_PICTURE_BYTES = 8 * 1024 * 1024
CUSTOM_MSG = 100
SIGNATURES = ((b"\x89PNG\r\n\x1a\n", "png"), (b"\xff\xd8\xff", "jpeg"))


class ServiceSender(Party):
    """The administrator account as the service itself sends from it; it has no connection."""

    def __init__(self, account):
        self.account = account

    def deliver(self, frame):
        pass


def send_service_message(hub, sender, to, attach, body="", prefix="service"):
    """Relays the administrator's custom IM message to one account; returns the relay code."""
    msg = {"to_accid": to, "to_type": P2P, "from_id": sender.account, "from_client_type": sender.client_type,
           "from_nick": hub.names[sender.account], "client_msg_id": prefix + "-" + secrets.token_hex(8),
           "msg_type": CUSTOM_MSG, "msg_body": body, "msg_attach": attach,
           "time": hub.clock(), "msg_id_server": next(hub.server_ids)}
    code, _ = hub.relay_msg(sender, msg)
    return code


def phone_attachment(im_id, urls):
    return json.dumps({"type": "1", "imId": str(im_id), "urlList": list(urls)})


async def read_at_most(request, limit):
    data = bytearray()
    while len(data) < limit:
        chunk = await request.content.read(limit - len(data))
        if not chunk:
            break
        data += chunk
    return bytes(data)


def counted_pages():
    """Page numbers per IM id where no lesson services count them."""
    pages = {}

    def next_page(im_id):
        pages[im_id] = pages.get(im_id, 0) + 1
        return pages[im_id]

    return next_page


def add_routes(app, hub, admin, teacher, store, next_page=None):
    sender = ServiceSender(admin)
    next_page = next_page or counted_pages()

    async def upload(request):
        data = await read_at_most(request, MAX_PICTURE_BYTES + 1)
        kind = next((k for signature, k in SIGNATURES if data.startswith(signature)), None)
        if kind is None or len(data) > MAX_PICTURE_BYTES:
            raise web.HTTPBadRequest(text="a PNG or JPEG picture of up to 8 MiB")
        im_id = request.match_info["im_id"]
        page = next_page(int(im_id))
        name = "phone_pic_page%d_leaf%d_%s.%s" % (page, page, secrets.token_hex(4), kind)
        url = store.put("https://" + request.host, name, data)
        code = send_service_message(hub, sender, teacher, phone_attachment(im_id, [url]), prefix="phone")
        return web.json_response({"code": code, "url": url})

    app.router.add_post(PATH, upload)
