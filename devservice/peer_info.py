"""Peer profiles of the IM accounts in the demo data: GET <context>/im/peer-info/<accid>."""

import hashlib
import json

from aiohttp import web

import login_routes
import portraits
from hub_students import FIRST_STUDENT_UID

NOT_SIGNED_IN = 300
NO_SUCH_PEER = 404
ONLINE, OFFLINE = 1, 0


def reply(data, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def peer_uid(accid):
    """A stable numeric user id made from the account id."""
    return 100000 + int(hashlib.sha256(accid.encode("utf-8")).hexdigest()[:8], 16) % 900000


def profiles(im_data):
    """Every account the demo data names, by account id. The students have the numbers
    the student and call services give them, and their portraits; so have the writers,
    who are on no list of the teacher's, their portraits."""
    students = im_data.get("students", [])
    writers = im_data.get("writers", [])
    numbered = {s["accid"]: FIRST_STUDENT_UID + i for i, s in enumerate(students)}
    portrayed = set(numbered) | {w["accid"] for w in writers}
    people = [im_data["teacher"], im_data["admin"]] + im_data.get("other_teachers", []) + students + writers
    found = {}
    for person in people:
        accid = person["accid"]
        found[accid] = {
            "peer_uid": numbered.get(accid) or peer_uid(accid),
            "peer_name": person["name"],
            "peer_portrait": portraits.address(accid) if accid in portrayed else "",
            "peer_status": ONLINE if person.get("online", True) else OFFLINE,
        }
    return found


def add_routes(app, settings, checked, im_data):
    known = profiles(im_data)

    async def peer_info(request, body):
        if not login_routes.signed_in(request, settings):
            return reply(None, code=NOT_SIGNED_IN, msg="账号未登录，请重新登录")
        profile = known.get(request.match_info["accid"])
        if profile is None:
            return reply(None, code=NO_SUCH_PEER, msg="没有这个用户")
        return reply(dict(profile, peer_portrait=portraits.served_address(request, profile["peer_portrait"])))

    app.router.add_get(settings["context"] + "/im/peer-info/{accid}", checked(peer_info))
