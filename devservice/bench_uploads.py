"""Receivers for the upload benchmark, over the service's own HTTPS. The library's
real upload routes keep what they receive (a deck is converted, a stored object is
served), so these digest the bytes as they stream in and keep nothing:

  POST /_bench/upload/deck   multipart, the file as part "upload_files"; the reply's
                             data holds the part's "size" and "sha256".
  POST /_bench/qiniu/mkblk/<size>, /_bench/qiniu/bput/<ctx>/<offset>,
       /_bench/qiniu/mkfile/<fsize>/key/<key>
                             the cloud store's block upload, chunks in file order; the
                             assembly answers the file's "size" and its SHA-256 as "hash".
  GET /_bench/last           the "size" and "sha256" of the last deck or file received,
                             then forgets them ({} when none).
"""

import hashlib
import zlib

from aiohttp import web

BLOCK_SIZE = 4 * 1024 * 1024
PREFIX = "/_bench/qiniu"
KEY = web.AppKey("bench_uploads", dict) if hasattr(web, "AppKey") else "bench_uploads"
LAST = web.AppKey("bench_last", dict) if hasattr(web, "AppKey") else "bench_last"


async def deck(request):
    if not request.content_type.startswith("multipart/"):
        return web.json_response({"code": 400, "msg": "not multipart", "data": None})
    digest, size = hashlib.sha256(), 0
    reader = await request.multipart()
    async for part in reader:
        if part.name != "upload_files":
            continue
        while True:
            piece = await part.read_chunk(256 * 1024)
            if not piece:
                break
            digest.update(piece)
            size += len(piece)
    received = {"size": size, "sha256": digest.hexdigest()}
    request.app[LAST].update(received)
    return web.json_response({"code": 0, "msg": "", "data": dict(received, files=[])})


def fresh_upload():
    return {"digest": hashlib.sha256(), "size": 0, "contexts": [], "block_size": 0, "offset": 0}


def chunk_reply(request, upload, chunk):
    return web.json_response({
        "ctx": upload["contexts"][-1], "crc32": zlib.crc32(chunk) & 0xFFFFFFFF,
        "offset": upload["offset"], "host": "%s://%s%s" % (request.scheme, request.host, PREFIX)})


def take_chunk(upload, chunk):
    upload["digest"].update(chunk)
    upload["size"] += len(chunk)
    upload["offset"] += len(chunk)
    upload["contexts"][-1] = "b%d_%d" % (len(upload["contexts"]), upload["offset"])


def store_error(status, text):
    return web.json_response({"error": text}, status=status)


async def mkblk(request):
    upload = request.app[KEY]
    size = int(request.match_info["size"])
    chunk = await request.read()
    if upload["offset"] != upload["block_size"]:
        return store_error(400, "the last block is not whole")
    if size <= 0 or size > BLOCK_SIZE or not chunk or len(chunk) > size:
        return store_error(400, "bad block size")
    upload["contexts"].append("")
    upload["block_size"], upload["offset"] = size, 0
    take_chunk(upload, chunk)
    return chunk_reply(request, upload, chunk)


async def bput(request):
    upload = request.app[KEY]
    contexts = upload["contexts"]
    chunk = await request.read()
    if not contexts or request.match_info["ctx"] != contexts[-1] \
            or int(request.match_info["offset"]) != upload["offset"]:
        return store_error(701, "context expired or offset wrong")
    if not chunk or upload["offset"] + len(chunk) > upload["block_size"]:
        return store_error(400, "chunk beyond its block")
    take_chunk(upload, chunk)
    return chunk_reply(request, upload, chunk)


async def mkfile(request):
    upload = dict(request.app[KEY])
    request.app[KEY].update(fresh_upload())
    contexts = (await request.read()).decode("ascii", "replace")
    if not upload["contexts"] or contexts != ",".join(upload["contexts"]) \
            or upload["offset"] != upload["block_size"] \
            or int(request.match_info["fsize"]) != upload["size"]:
        return store_error(400, "the blocks do not make the file")
    request.app[LAST].update(size=upload["size"], sha256=upload["digest"].hexdigest())
    return web.json_response({"hash": upload["digest"].hexdigest(), "size": upload["size"],
                              "key": request.match_info["key"]})


async def last(request):
    received = dict(request.app[LAST])
    request.app[LAST].clear()
    return web.json_response(received)


def add_routes(app):
    app[KEY] = fresh_upload()
    app[LAST] = {}
    app.router.add_get("/_bench/last", last)
    app.router.add_post("/_bench/upload/deck", deck)
    app.router.add_post(PREFIX + "/mkblk/{size:\\d+}", mkblk)
    app.router.add_post(PREFIX + "/bput/{ctx}/{offset:\\d+}", bput)
    app.router.add_post(PREFIX + "/mkfile/{fsize:\\d+}/key/{key:[^/]+}", mkfile)
