"""Downloads, the multipart upload receiver and the cloud store's upload protocol.

Downloads under /files/: "picture.png", "truncated.png" (a picture cut before its
end chunk but served complete at the HTTP level), "hub/homework.png",
"hub/question.aac" and "hub/chapter3_notes.pdf" (the picture, voice message and file a
simulated student sends), the whiteboard's page pictures under "pages/" (page_pictures.py), "slow.bin" (a body sent in
pieces; "?stall_s=n" holds it back for n seconds after the headers), "trickle.bin" (two
bytes a second, for ever), anything stored through
/_control/files/<name>, else 404.
Multipart uploads are received at /upload/files and kept for /_control/uploads.
The cloud store lives under /qiniu: form upload at "/", "mkblk", "bput" and
"mkfile"; what it stored is served at /qiniu-objects/<key>, the base address an upload
token names; /_control/qiniu/fail makes block creation number n fail,
/_control/qiniu/expire lets every block context the store holds expire (701), and
/_control/qiniu/lose_replies stores the next n chunks but drops their replies.
"""

import asyncio
import base64
import hashlib
import os
import struct
import urllib.parse
import zlib

from aiohttp import web

from control_body import json_object
from page_pictures import page_file
from pdf_file import make_pdf
from signing import CheckError, Verifier, decode_pairs, sign_values

BLOCK_SIZE = 4 * 1024 * 1024
OBJECTS_PATH = "/qiniu-objects/"
KEY = web.AppKey("transfers", dict) if hasattr(web, "AppKey") else "transfers"


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def make_png(width=8, height=8):
    rows = b"".join(b"\x00" + bytes([(x * 31 + y * 17) % 256 for x in range(width * 3)]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b""))


# The picture, the voice message (milliseconds) and the file a simulated student sends,
# as their attachments declare them (data/im.json).
STUDENT_PICTURE = ("hub/homework.png", 800, 600)
STUDENT_VOICE = ("hub/question.aac", 4200)
STUDENT_FILE = "hub/chapter3_notes.pdf"
VOICE_RATE_INDEX, VOICE_RATE = 8, 16000
# One AAC-LC frame of a single channel with no spectral data: 1024 samples of silence.
SILENT_AAC_FRAME = b"\x00\x00\x00\x07"


def adts_frame(payload):
    length = 7 + len(payload)
    return bytes([0xFF, 0xF1, (1 << 6) | (VOICE_RATE_INDEX << 2), (1 << 6) | (length >> 11),
                  (length >> 3) & 0xFF, ((length & 7) << 5) | 0x1F, 0xFC]) + payload


def silent_aac(milliseconds):
    """A mono AAC stream in ADTS frames, as a voice message is recorded, of that length."""
    frames = round(milliseconds * VOICE_RATE / 1000 / 1024)
    return adts_frame(SILENT_AAC_FRAME) * frames


def fresh_state():
    picture = make_png()
    name, width, height = STUDENT_PICTURE
    return {
        "files": {"picture.png": picture, "truncated.png": picture[:-12],
                  name: make_png(width, height), STUDENT_VOICE[0]: silent_aac(STUDENT_VOICE[1]),
                  STUDENT_FILE: make_pdf(1)},
        "downloads": 0,
        "uploads": [],
        "blocks": {},
        "objects": {},
        # key -> the origin the object was stored through, which its address names
        "object_origins": {},
        "counts": {"mkblk": 0, "bput": 0, "mkfile": 0, "form": 0},
        # the client ends (address, port) of the connections the store's requests came on
        "store_peers": set(),
        "fail": None,
        "made_blocks": 0,
        "lost_replies": 0,
    }


def store_object(request, key, data):
    state = request.app[KEY]
    state["objects"][key] = bytes(data)
    state["object_origins"][key] = "%s://%s" % (request.scheme, request.host)


def stored_object(app, url):
    """The stored object an address of /qiniu-objects/ names, or None (another host,
    another path, nothing stored)."""
    if not isinstance(url, str):
        return None
    parts = urllib.parse.urlsplit(url)
    if not parts.path.startswith(OBJECTS_PATH) or parts.query or parts.fragment:
        return None
    key = urllib.parse.unquote(parts.path[len(OBJECTS_PATH):])
    state = app[KEY]
    if state["object_origins"].get(key) != "%s://%s" % (parts.scheme, parts.netloc):
        return None
    return state["objects"].get(key)


def store_error(status, text):
    return web.json_response({"error": text}, status=status)


def note_peer(request):
    request.app[KEY]["store_peers"].add(request.transport.get_extra_info("peername"))


def token_ok(request):
    auth = request.headers.get("Authorization", "")
    return auth.startswith("UpToken ") and len(auth) > len("UpToken ")


def block_reply(request, block_id, block, chunk):
    offset = len(block["data"])
    return web.json_response({
        "ctx": "%s_%d" % (block_id, offset),
        "checksum": base64.urlsafe_b64encode(hashlib.sha1(chunk).digest()).decode(),
        "crc32": zlib.crc32(chunk) & 0xFFFFFFFF,
        "offset": offset,
        "host": "%s://%s/qiniu" % (request.scheme, request.host),
        "expired_at": 0,
    })


async def slow_body(request):
    stall_s = float(request.query.get("stall_s", "0"))
    response = web.StreamResponse(headers={"Content-Type": "application/octet-stream"})
    response.content_length = 64 * 1024
    await response.prepare(request)
    await asyncio.sleep(stall_s)
    for _ in range(16):
        await response.write(b"s" * 4096)
        await asyncio.sleep(0.02)
    await response.write_eof()
    return response


async def trickle_body(request):
    """Two bytes a second of a body announced as 1 MiB: never stalls, never ends."""
    response = web.StreamResponse(headers={"Content-Type": "application/octet-stream"})
    response.content_length = 1024 * 1024
    await response.prepare(request)
    try:
        for _ in range(response.content_length // 2):
            await response.write(b"tt")
            await asyncio.sleep(1)
        await response.write_eof()
    except ConnectionResetError:
        pass
    return response


async def download(request):
    state = request.app[KEY]
    name = request.match_info["name"]
    state["downloads"] += 1
    if name == "slow.bin":
        return await slow_body(request)
    if name == "trickle.bin":
        return await trickle_body(request)
    data = state["files"].get(name)
    if data is None:
        # Made on first request: the large JPEG takes a moment.
        data = page_file(make_png, name)
    if data is None:
        return web.Response(status=404, text="not found")
    return web.Response(body=data, content_type="application/octet-stream")


async def upload_files(request):
    state = request.app[KEY]
    body = await request.read()
    state["uploads"].append({
        "path": request.rel_url.raw_path,
        "headers": [[k, v] for k, v in request.headers.items()],
        "body": base64.b64encode(body).decode(),
    })
    return web.json_response({"code": 0, "msg": "", "data": {"size": len(body)}})


def crash_verdict(verifier, request, body):
    """The crash upload signs its whole multipart body as one value."""
    query = dict(decode_pairs(request.rel_url.raw_query_string))
    if b"ts" not in query or b"sign" not in query:
        return "missing ts or sign"
    ts, sign = query[b"ts"], query[b"sign"].decode("utf-8", "replace")
    try:
        verifier.check_headers(request, ts.decode("utf-8", "replace"), sign)
        verifier.check_ts(ts.decode("utf-8", "replace"))
    except CheckError as e:
        return str(e)
    for path in verifier.path_candidates(request):
        if sign_values(verifier.sign_key, path, [body, ts]) == sign:
            return "ok"
    return "signature mismatch"


async def upload_crash(request):
    state = request.app[KEY]
    body = await request.read()
    verdict = crash_verdict(state["verifier"], request, body)
    state["uploads"].append({
        "path": request.rel_url.raw_path,
        "headers": [[k, v] for k, v in request.headers.items()],
        "body": base64.b64encode(body).decode(),
        "signature": verdict,
    })
    if verdict != "ok":
        return web.json_response({"code": 403, "msg": "sign check failed: " + verdict, "data": None})
    return web.json_response({"code": 0, "msg": "", "data": None})


async def form_upload(request):
    state = request.app[KEY]
    form = await request.post()
    token, key, file = form.get("token"), form.get("key"), form.get("file")
    if not token:
        return store_error(401, "bad token")
    if key is None or file is None or not hasattr(file, "file"):
        return store_error(400, "missing key or file")
    data = file.file.read()
    state["counts"]["form"] += 1
    store_object(request, key, data)
    return web.json_response({"hash": hashlib.sha1(data).hexdigest(), "key": key})


async def mkblk(request):
    state = request.app[KEY]
    note_peer(request)
    if not token_ok(request):
        return store_error(401, "bad token")
    size = int(request.match_info["size"])
    chunk = await request.read()
    if size <= 0 or size > BLOCK_SIZE or len(chunk) == 0 or len(chunk) > size:
        return store_error(400, "bad block size")
    rule = state["fail"]
    if rule is not None and rule["count"] > 0 and state["made_blocks"] == rule["block"]:
        rule["count"] -= 1
        return store_error(599, "block %d failed on request" % rule["block"])
    state["made_blocks"] += 1
    state["counts"]["mkblk"] += 1
    block_id = os.urandom(8).hex()
    block = {"size": size, "data": bytearray(chunk)}
    state["blocks"][block_id] = block
    return block_reply(request, block_id, block, chunk)


def find_block(state, ctx):
    block_id, _, offset = ctx.partition("_")
    block = state["blocks"].get(block_id)
    if block is None or not offset.isdigit() or int(offset) != len(block["data"]):
        return None, None
    return block_id, block


async def bput(request):
    state = request.app[KEY]
    note_peer(request)
    if not token_ok(request):
        return store_error(401, "bad token")
    block_id, block = find_block(state, request.match_info["ctx"])
    if block is None or int(request.match_info["offset"]) != len(block["data"]):
        return store_error(701, "context expired or offset wrong")
    chunk = await request.read()
    if len(block["data"]) + len(chunk) > block["size"] or not chunk:
        return store_error(400, "chunk beyond its block")
    state["counts"]["bput"] += 1
    block["data"] += chunk
    if state["lost_replies"] > 0:
        state["lost_replies"] -= 1
        request.transport.close()
        raise asyncio.CancelledError()
    return block_reply(request, block_id, block, chunk)


async def mkfile(request):
    state = request.app[KEY]
    note_peer(request)
    if not token_ok(request):
        return store_error(401, "bad token")
    fsize = int(request.match_info["fsize"])
    key = base64.urlsafe_b64decode(request.match_info["key"]).decode("utf-8")
    contexts = [c for c in (await request.read()).decode().split(",") if c]
    data = bytearray()
    for i, ctx in enumerate(contexts):
        _, block = find_block(state, ctx)
        if block is None or len(block["data"]) != block["size"]:
            return store_error(701, "block %d incomplete" % i)
        if i < len(contexts) - 1 and block["size"] != BLOCK_SIZE:
            return store_error(400, "block %d is not a whole block" % i)
        data += block["data"]
    if len(data) != fsize:
        return store_error(400, "size %d does not match %d" % (len(data), fsize))
    state["counts"]["mkfile"] += 1
    store_object(request, key, data)
    return web.json_response({"hash": hashlib.sha1(data).hexdigest(), "key": key})


async def control_store_file(request):
    request.app[KEY]["files"][request.match_info["name"]] = await request.read()
    return web.json_response({"ok": True})


async def control_uploads(request):
    return web.json_response(request.app[KEY]["uploads"])


async def control_fail(request):
    spec = await json_object(request)
    state = request.app[KEY]
    state["fail"] = {"block": int(spec["block"]), "count": int(spec.get("count", 100))}
    state["made_blocks"] = 0
    return web.json_response({"ok": True})


async def control_expire(request):
    request.app[KEY]["blocks"].clear()
    return web.json_response({"ok": True})


async def control_lose_replies(request):
    body = await json_object(request)
    request.app[KEY]["lost_replies"] = int(body["count"])
    return web.json_response({"ok": True})


async def control_object(request):
    try:
        key = base64.urlsafe_b64decode(request.match_info["key"]).decode("utf-8")
    except ValueError:
        raise web.HTTPBadRequest(text="the key is not base64 of UTF-8 text")
    data = request.app[KEY]["objects"].get(key)
    if data is None:
        return web.Response(status=404, text="no such object")
    return web.Response(body=data, content_type="application/octet-stream")


async def serve_object(request):
    data = request.app[KEY]["objects"].get(request.match_info["key"])
    if data is None:
        return web.Response(status=404, text="no such object")
    return web.Response(body=data, content_type="application/octet-stream")


async def control_stats(request):
    state = request.app[KEY]
    return web.json_response(dict(state["counts"], downloads=state["downloads"],
                                  connections=len(state["store_peers"])))


async def control_reset(request):
    state = request.app[KEY]
    verifier = state["verifier"]
    state.clear()
    state.update(fresh_state(), verifier=verifier)
    return web.json_response({"ok": True})


def add_routes(app, settings):
    app[KEY] = dict(fresh_state(), verifier=Verifier(settings))
    app.router.add_post(settings["context"] + "/upload/crash", upload_crash)
    app.router.add_get("/files/{name:.+}", download)
    app.router.add_post("/upload/files", upload_files)
    app.router.add_post("/qiniu/", form_upload)
    app.router.add_post("/qiniu/mkblk/{size:\\d+}", mkblk)
    app.router.add_post("/qiniu/bput/{ctx}/{offset:\\d+}", bput)
    app.router.add_post("/qiniu/mkfile/{fsize:\\d+}/key/{key:[^/]+}{tail:.*}", mkfile)
    app.router.add_get(OBJECTS_PATH + "{key:.+}", serve_object)
    app.router.add_post("/_control/files/{name:.+}", control_store_file)
    app.router.add_get("/_control/uploads", control_uploads)
    app.router.add_post("/_control/qiniu/fail", control_fail)
    app.router.add_post("/_control/qiniu/expire", control_expire)
    app.router.add_post("/_control/qiniu/lose_replies", control_lose_replies)
    app.router.add_get("/_control/qiniu/object/{key:.+}", control_object)
    app.router.add_get("/_control/transfers/stats", control_stats)
    app.router.add_post("/_control/transfers/reset", control_reset)
