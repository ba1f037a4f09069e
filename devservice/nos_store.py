"""The IM file store: the IM SDK uploads the pictures, voice messages and files of its
sends (and nim_nos_upload_ex) here, and receivers fetch them by the URL a message carries.

    POST /nos/upload?name=NAME   the file as the body (up to 64 MiB); X-Nos-Account and
                                 X-Nos-Token name an account and a hub token issued for it
                                 -> {"code": 200, "url", "name", "size", "md5"}
    GET  /nos/files/{id}/{name}  the file, to whoever knows its address
"""

import collections
import hashlib
import secrets
import urllib.parse

from aiohttp import web

UPLOAD_PATH = "/nos/upload"
FILES_PATH = "/nos/files/"
# Uploads beyond this many bytes in all push the oldest files out.
MAX_STORED_BYTES = 64 * 1024 * 1024
# One upload may be as large as the whole store; the service's own request limit
# is smaller, so the store reads its uploads itself.
MAX_UPLOAD_BYTES = MAX_STORED_BYTES
MAX_NAME_CHARS = 128
NOS = web.AppKey("nos", object) if hasattr(web, "AppKey") else "nos"


def base_name(name):
    """The file's name as it may stand in an address, or None."""
    if not isinstance(name, str) or not 0 < len(name) <= MAX_NAME_CHARS or name in (".", ".."):
        return None
    if any(c in "/\\" or ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F for c in name):
        return None
    return name


class FileStore:
    def __init__(self, check_token):
        self.check_token = check_token
        self.files = collections.OrderedDict()
        self.stored_bytes = 0

    def put(self, origin, name, data):
        file_id = secrets.token_hex(16)
        self.files[file_id] = (origin, name, bytes(data))
        self.stored_bytes += len(data)
        while self.stored_bytes > MAX_STORED_BYTES and len(self.files) > 1:
            _, (_, _, dropped) = self.files.popitem(last=False)
            self.stored_bytes -= len(dropped)
        return "%s%s%s/%s" % (origin, FILES_PATH, file_id, urllib.parse.quote(name, safe=""))

    def get(self, file_id, name):
        found = self.files.get(file_id)
        return found[2] if found is not None and found[1] == name else None

    def fetch(self, url):
        """The file a URL of this store names, or None (another host, another path, gone)."""
        if not isinstance(url, str):
            return None
        parts = urllib.parse.urlsplit(url)
        file_id, _, name = parts.path[len(FILES_PATH):].partition("/")
        found = self.files.get(file_id) if parts.path.startswith(FILES_PATH) else None
        if found is None or found[0] != "%s://%s" % (parts.scheme, parts.netloc):
            return None
        return found[2] if found[1] == urllib.parse.unquote(name) else None


async def upload(request):
    store = request.app[NOS]
    account = request.headers.get("X-Nos-Account", "").lower()
    if not store.check_token(account, request.headers.get("X-Nos-Token", "")):
        return web.json_response({"code": 401, "msg": "not signed in"}, status=401)
    name = base_name(request.query.get("name"))
    if name is None:
        return web.json_response({"code": 400, "msg": "name"}, status=400)
    data = bytearray()
    while len(data) <= MAX_UPLOAD_BYTES:
        chunk = await request.content.read(1 << 20)
        if not chunk:
            break
        data += chunk
    if len(data) > MAX_UPLOAD_BYTES:
        return web.json_response({"code": 413, "msg": "too large"}, status=413)
    url = store.put("%s://%s" % (request.scheme, request.host), name, data)
    return web.json_response({"code": 200, "url": url, "name": name, "size": len(data),
                              "md5": hashlib.md5(data).hexdigest()})


async def download(request):
    data = request.app[NOS].get(request.match_info["id"], request.match_info["name"])
    if data is None:
        return web.Response(status=404, text="not found")
    return web.Response(body=data, content_type="application/octet-stream")


def add_routes(app, check_token):
    app[NOS] = FileStore(check_token)
    app.router.add_post(UPLOAD_PATH, upload)
    app.router.add_get(FILES_PATH + "{id}/{name}", download)
    return app[NOS]
