"""The client update offer: GET <context>/app/version/winpc and its archive.

The archive is made at start: a zip holding a small installer
"vexa-pc-tea-setup.sh" beside a readme, served at /updates/vexa-update.zip,
with its SHA-256 in the offer's "patchSha256". POST /_control/update with
{"version": ..., "force": ..., "mode": "good" | "tampered" | "escape"} changes
the offer: "tampered" serves bytes that no longer match the digest, "escape"
serves (with a matching digest) an archive with a "../" entry.
"""

import hashlib
import io
import zipfile

from aiohttp import web

from control_body import json_object
from signing import CheckError, Verifier

KEY = web.AppKey("updates", dict) if hasattr(web, "AppKey") else "updates"
ARCHIVE_NAME = "vexa-update.zip"
INSTALLER = b"#!/bin/sh\necho vexa-pc-tea-setup ran\n"


def make_archive(entries):
    """The same bytes every time: an entry's time is fixed, so the digest the version
    check gives matches the archive downloaded seconds later."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            archive.writestr(zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0)), data,
                             zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def fresh_state():
    return {"version": "4.1.5", "force": False, "mode": "good", "served": 0}


def archive_for(mode):
    if mode == "escape":
        archive = make_archive([("../vexa-pc-tea-setup.sh", INSTALLER)])
        return archive, hashlib.sha256(archive).hexdigest()
    good = make_archive([("readme.txt", b"vexa update\n"), ("vexa-pc-tea-setup.sh", INSTALLER)])
    digest = hashlib.sha256(good).hexdigest()
    return (good + b"tampered" if mode == "tampered" else good), digest


# What the teacher reads in the update offer: this is the Linux build.
UPDATE_LOG = "1. 维克萨乐 Linux 版：课堂白板书写更流畅\n2. 修复若干已知问题"


async def version_winpc(request):
    state = request.app[KEY]
    try:
        state["verifier"].check(request, "")
    except CheckError as e:
        return web.json_response({"code": 403, "msg": "sign check failed: " + str(e), "data": None})
    _, digest = archive_for(state["mode"])
    url = "%s://%s/updates/%s" % (request.scheme, request.host, ARCHIVE_NAME)
    return web.json_response({"code": 0, "msg": "", "data": {
        "version": state["version"], "updateLog": UPDATE_LOG,
        "patchUrl": url, "patchSha256": digest, "b_force": 1 if state["force"] else 0}})


async def archive(request):
    state = request.app[KEY]
    state["served"] += 1
    data, _ = archive_for(state["mode"])
    return web.Response(body=data, content_type="application/zip")


async def control_update(request):
    state = request.app[KEY]
    spec = await json_object(request)
    for key in ("version", "force", "mode"):
        if key in spec:
            state[key] = spec[key]
    return web.json_response({"ok": True, "served": state["served"]})


def add_routes(app, settings):
    app[KEY] = dict(fresh_state(), verifier=Verifier(settings))
    app.router.add_get(settings["context"] + "/app/version/winpc", version_winpc)
    app.router.add_get("/updates/" + ARCHIVE_NAME, archive)
    app.router.add_post("/_control/update", control_update)
