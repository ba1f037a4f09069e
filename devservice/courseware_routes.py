"""The courseware library's services: folders of the three kinds (1 error book,
2 video, 3 PPT), decks, error books and teaching videos, with files it makes
itself: a small PDF per deck, its page pictures and thumbnails, the error books'
page pictures, and the videos' clip. Decks are listed on the PPT host under
/api/ppt_coursewares and read or deleted under /courseware/external/files/.
Changes last for the run (until /_control/reset).

Uploads: a deck (PDF, PPT or PPTX) posted as multipart to /courseware/external/files
is converted here: its pages rendered with mutool (mupdf-tools), a PPT or PPTX made a
PDF first by LibreOffice when it is installed. Its state goes 0, then 1 at the next
poll of its record, then 2 (or 3 with a reason: a broken file, no LibreOffice) once the
conversion has ended. A video gets an upload token for the cloud store and is
registered with the key it was stored under.

The demo deck 函数.pdf has an HTML5 version too ("html5_converted"): the service's own
presentation page (h5_presentation.py), three slides like the deck's three pages.

File, picture, video and presentation addresses are answered absolute, on the origin the
request reached (the library keeps them relative, as it outlives one run's port).

Test controls:
  GET /_control/courseware/state  every folder, deck, error book and video.
  POST /_control/courseware/fail {"what": "conversion" | "upload" | "token" | "registration"}
    fails the next one of them.
Failing the next request to a path is the service's general control
(/_control/misbehave {"path": ..., "mode": "status"}).
"""

import asyncio
import itertools
import json
import os
import secrets
import shutil
import tempfile
import time

from aiohttp import web

from control_body import json_object
import h5_presentation
import login_routes
import page_pictures
from pdf_file import make_pdf
from signing import decode_pairs

COURSEWARE = web.AppKey("courseware", dict) if hasattr(web, "AppKey") else "courseware"
ERROR_BOOK, VIDEO, PPT = 1, 2, 3
NAME_REPEATS = (3463, "名称重复")
FOLDER_NOT_EMPTY = (3465, "文件夹内还有文件")
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
NOT_FOUND = (404, "文件不存在")
FILES = "/courseware/files/"
# Addresses kept relative in the library (it outlives the port of one run) and
# answered with the origin the client reached.
SERVED_PREFIXES = (FILES, "/media/", "/qiniu-objects/", h5_presentation.PREFIX)
COLOURS = [(200, 40, 40), (40, 160, 60), (40, 80, 200), (220, 180, 30)]
MAX_ID = 2 ** 63 - 1


def picture(seed, width, height):
    colour = COLOURS[seed % len(COLOURS)]
    return page_pictures.make_jpeg(width, height, lambda x, y, w, h: colour)


class Library:
    """The library's state, apart from the transport."""

    def __init__(self, clock=time.time):
        self.clock = clock
        self.reset()

    def reset(self):
        self.ids = itertools.count(101)
        self.failures = set()
        # deck id -> None while converting, else (pages, reason)
        self.conversions = {}
        self.files = {}
        self.folders = {kind: [] for kind in (ERROR_BOOK, VIDEO, PPT)}
        self.decks, self.books, self.videos = [], [], []
        for kind, names in ((PPT, ["数学", "物理"]), (ERROR_BOOK, ["期中错题"]), (VIDEO, ["例题讲解"])):
            for name in names:
                self.new_folder(kind, name)
        maths = next(f["id"] for f in self.folders[PPT] if f["folder_name"] == "数学")
        for name, folder, pages, html5 in (("函数.pdf", maths, 3, h5_presentation.PAGE_PATH),
                                           ("几何.pdf", maths, 2, ""), ("力学.pdf", 0, 4, "")):
            self.add_deck(name, folder, pages, html5)
        for name, user in (("期中错题", "林小雨"), ("单元错题", "周小舟")):
            self.add_book(name, user, 0, 2)
        for name in ("二次函数", "勾股定理"):
            self.add_video(name, 0)

    def _id(self):
        return next(self.ids)

    def peek_id(self):
        """The next id, without using it up."""
        next_id = next(self.ids)
        self.ids = itertools.count(next_id)
        return next_id

    def reset_to(self, next_id, folders, decks, books, videos, files):
        """The state a restart brings back (kept_data.py)."""
        self.failures, self.conversions = set(), {}
        self.ids = itertools.count(next_id)
        self.folders = {kind: folders.get(kind, []) for kind in (ERROR_BOOK, VIDEO, PPT)}
        self.decks, self.books, self.videos, self.files = decks, books, videos, files

    def new_folder(self, kind, name):
        if any(f["folder_name"] == name for f in self.folders[kind]):
            return None
        folder = {"id": self._id(), "pid": 0, "folder_name": name,
                  "gmt_create": int(self.clock() * 1000)}
        self.folders[kind].insert(0, folder)
        return folder

    def add_deck(self, name, folder_id, pages, html5=""):
        deck_id = self._id()
        base = "deck%d" % deck_id
        self.files[base + ".pdf"] = make_pdf(pages)
        for page in range(1, pages + 1):
            self.files["%s/%d.jpg" % (base, page)] = picture(page, 320, 240)
            self.files["%s/thumb_%d.jpg" % (base, page)] = picture(page, 80, 60)
        self.decks.append({
            "id": deck_id, "folder_id": folder_id, "file_name": name, "state": 2, "pptStatus": "1",
            "file_path": "%s%s.pdf" % (FILES, base), "html5_converted": html5, "netease_file_id": "",
            "goodsInfo": {}, "convert_failed_reason": "",
            "images_converted": {"path": FILES + base, "page": pages, "name": "{num}.jpg"}})

    def add_book(self, name, user, folder_id, pages):
        book_id = self._id()
        self.books.append(self._book(book_id, name, user, folder_id, 7001,
                                     [picture(book_id + page, 320, 240)
                                      for page in range(1, pages + 1)]))

    def add_book_of(self, name, user, folder_id, parent_id, pictures):
        """An error book made of the given JPEG pictures, first in the list as the newest."""
        book_id = self._id()
        self.books.insert(0, self._book(book_id, name, user, folder_id, parent_id, pictures))
        return book_id

    def _book(self, book_id, name, user, folder_id, parent_id, pictures):
        urls = []
        for page, data in enumerate(pictures, 1):
            key = "book%d/%d.jpg" % (book_id, page)
            self.files[key] = data
            urls.append(FILES + key)
        return {"id": book_id, "parent_id": parent_id, "folder_id": folder_id,
                "error_book_name": name, "user_name": user, "error_url": urls[0],
                "create_time": int(self.clock() * 1000), "pages": urls}

    def add_video(self, name, folder_id):
        video_id = self._id()
        self.files["video%d.jpg" % video_id] = picture(video_id, 160, 120)
        self.videos.append({"id": video_id, "folder_id": folder_id, "video_name": name,
                            "video_url": "/media/lesson_clip.mp4",
                            "remote_file_url": "/media/lesson_clip.mp4", "persistent_code": 0,
                            "video_key": "video%d.mp4" % video_id,
                            "video_pic": "%svideo%d.jpg" % (FILES, video_id)})

    def items(self, kind):
        return {ERROR_BOOK: self.books, VIDEO: self.videos, PPT: self.decks}[kind]

    def holds_files(self, folder_id):
        return any(i["folder_id"] == folder_id for k in (ERROR_BOOK, VIDEO, PPT) for i in self.items(k))


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


# The members that hold such addresses (names the teacher types never do).
ADDRESS_MEMBERS = {"file_path", "path", "error_url", "pages", "video_url", "remote_file_url",
                   "video_pic", "remoteFileUrl", "videoPic", "errorAllUrl", "html5_converted"}


def absolute(value, origin, member=None):
    """The value with every served address made absolute on origin."""
    if isinstance(value, str):
        served = member in ADDRESS_MEMBERS and value.startswith(SERVED_PREFIXES)
        return origin + value if served else value
    if isinstance(value, list):
        return [absolute(item, origin, member) for item in value]
    if isinstance(value, dict):
        return {key: absolute(item, origin, key) for key, item in value.items()}
    return value


def _served(request, response):
    """A reply of _reply with its addresses on the request's origin."""
    reply = json.loads(response.text)
    origin = "%s://%s" % (request.scheme, request.host)
    return _reply(absolute(reply["data"], origin), reply["code"], reply["msg"])


def _params(request, body):
    """Query and form pairs together, the form's last."""
    # The client's value encoding writes a blank as "+".
    pairs = decode_pairs(request.rel_url.raw_query_string.replace("+", "%20")) + decode_pairs(
        body.replace("+", "%20"))
    return {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in pairs}


def _number(params, name, default=None):
    try:
        value = int(params.get(name, default))
    except (TypeError, ValueError):
        return None
    return value if -MAX_ID <= value <= MAX_ID else None


def _ids(text, separator):
    try:
        return [int(part) for part in text.split(separator)] if text else []
    except ValueError:
        return None


def _library(request):
    return request.app[COURSEWARE]["library"]


def _signed(handler):
    async def wrapper(request, body):
        if not login_routes.signed_in(request, request.app[COURSEWARE]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return _served(request, await handler(request, _library(request), _params(request, body)))
    return wrapper


def _page(rows, params):
    offset, limit = _number(params, "offset", 0), _number(params, "limit", 0)
    if offset is None or limit is None or offset < 0 or limit < 0:
        return None
    return rows[offset:offset + limit] if limit else rows[offset:]


async def get_folders(request, library, params):
    kind, pid = _number(params, "group"), _number(params, "pid", 0)
    if kind not in library.folders or pid is None:
        return _reply(None, *BAD_PARAMS)
    rows = _page(library.folders[kind], params) if "limit" in params else library.folders[kind]
    return _reply(None, *BAD_PARAMS) if rows is None else _reply({"rows": rows, "total": len(rows)})


async def new_folder(request, library, params):
    kind, name = _number(params, "group"), params.get("name", "")
    if kind not in library.folders or not name:
        return _reply(None, *BAD_PARAMS)
    folder = library.new_folder(kind, name)
    return _reply(None, *NAME_REPEATS) if folder is None else _reply(folder)


def _folder(library, folder_id):
    for folders in library.folders.values():
        for folder in folders:
            if folder["id"] == folder_id:
                return folders, folder
    return None, None


async def rename_folder(request, library, params):
    folders, folder = _folder(library, int(request.match_info["id"]))
    if folder is None:
        return _reply(None, *NOT_FOUND)
    name = params.get("name", "")
    if not name:
        return _reply(None, *BAD_PARAMS)
    if any(f["folder_name"] == name for f in folders):
        return _reply(None, *NAME_REPEATS)
    folder["folder_name"] = name
    return _reply(None)


async def delete_folder(request, library, params):
    folders, folder = _folder(library, int(request.match_info["id"]))
    if folder is None:
        return _reply(None, *NOT_FOUND)
    if library.holds_files(folder["id"]):
        return _reply(None, *FOLDER_NOT_EMPTY)
    folders.remove(folder)
    return _reply(None)


def _listed(library, kind, params):
    folder_id = _number(params, "folder_id", 0)
    return None if folder_id is None else [i for i in library.items(kind) if i["folder_id"] == folder_id]


def _paged(kind):
    """A kind listed by offset and limit."""

    async def handler(request, library, params):
        rows = _listed(library, kind, params)
        rows = None if rows is None else _page(rows, params)
        return _reply(None, *BAD_PARAMS) if rows is None else _reply({"rows": rows})
    return handler


async def get_videos(request, library, params):
    rows, min_id, size = _listed(library, VIDEO, params), _number(params, "min_id", 0), _number(params, "size", 0)
    if rows is None or min_id is None or size is None or size < 0:
        return _reply(None, *BAD_PARAMS)
    return _reply({"rows": [r for r in rows if r["id"] > min_id][:size]})


def _change(kind, separator, name_member):
    """PUT on an item path: a rename with "name", else a move to "folder_id"."""

    async def handler(request, library, params):
        ids = _ids(request.match_info["ids"], separator)
        items = {i["id"]: i for i in library.items(kind)}
        if not ids or any(i not in items for i in ids):
            return _reply(None, *NOT_FOUND)
        if "name" in params:
            if len(ids) != 1 or not params["name"]:
                return _reply(None, *BAD_PARAMS)
            items[ids[0]][name_member] = params["name"]
            return _reply(None)
        target = _number(params, "folder_id")
        if target is None or (target != 0 and _folder(library, target)[1] is None):
            return _reply(None, *BAD_PARAMS)
        for i in ids:
            items[i]["folder_id"] = target
        return _reply(None)
    return handler


def _delete(kind):
    async def handler(request, library, params):
        rows = library.items(kind)
        item_id = int(request.match_info["id"])
        kept = [r for r in rows if r["id"] != item_id]
        if len(kept) == len(rows):
            return _reply(None, *NOT_FOUND)
        rows[:] = kept
        return _reply(None)
    return handler


async def deck_records(request, library, params):
    ids = _ids(request.match_info["ids"], ",")
    if not ids:
        return _reply(None, *BAD_PARAMS)
    decks = [d for d in library.decks if d["id"] in ids]
    for deck in decks:
        _advance(library, deck)
    return _reply({"files": decks})


def _advance(library, deck):
    """One poll's step of an uploaded deck: 0 to 1, then 1 to its outcome."""
    if deck["state"] == 0:
        deck["state"] = 1
    elif deck["state"] == 1 and library.conversions.get(deck["id"]) is not None:
        pages, reason = library.conversions.pop(deck["id"])
        base = "deck%d" % deck["id"]
        if reason:
            deck.update(state=3, pptStatus="3", convert_failed_reason=reason)
        else:
            deck.update(state=2, pptStatus="1", file_path="%s%s.pdf" % (FILES, base),
                        images_converted={"path": FILES + base, "page": pages, "name": "{num}.png"})


async def _run(*command, timeout=120):
    process = await asyncio.create_subprocess_exec(
        *command, stdout=asyncio.subprocess.DEVNULL, stderr=asyncio.subprocess.DEVNULL)
    try:
        return await asyncio.wait_for(process.wait(), timeout) == 0
    except asyncio.TimeoutError:
        process.kill()
        return False


async def _convert(library, deck_id, name, data, fail):
    """Renders the deck's pages into the library's files; the outcome waits for a poll."""
    base = "deck%d" % deck_id
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "deck" + os.path.splitext(name)[1].lower())
        with open(source, "wb") as out:
            out.write(data)
        pdf, reason = source, ""
        if fail:
            reason = "转换失败"
        elif not source.endswith(".pdf"):
            if shutil.which("soffice") is None:
                reason = "服务暂不支持PPT转换"
            elif not await _run("soffice", "--headless", "--convert-to", "pdf", "--outdir", work,
                                source):
                reason = "PPT文件已损坏"
            pdf = os.path.join(work, "deck.pdf")
        pages = 0
        if not reason:
            pattern = os.path.join(work, "page%d.png")
            if not os.path.exists(pdf) or not await _run("mutool", "draw", "-q", "-r", "48",
                                                         "-o", pattern, pdf):
                reason = "文件已损坏，无法转换"
            else:
                while os.path.exists(pattern % (pages + 1)):
                    pages += 1
                    with open(pattern % pages, "rb") as page:
                        library.files["%s/%d.png" % (base, pages)] = page.read()
                        library.files["%s/thumb_%d.png" % (base, pages)] = \
                            library.files["%s/%d.png" % (base, pages)]
                with open(pdf, "rb") as whole:
                    library.files[base + ".pdf"] = whole.read()
                reason = "" if pages else "文件没有页面"
    library.conversions[deck_id] = (pages, reason)


async def upload_deck(request):
    """The multipart deck upload: field "upload_files" with the file's name."""
    library = _library(request)
    if not login_routes.signed_in(request, request.app[COURSEWARE]["settings"]):
        return _reply(None, *NOT_SIGNED_IN)
    name, data = "", b""
    if request.content_type.startswith("multipart/"):
        reader = await request.multipart()
        async for part in reader:
            if part.name == "upload_files":
                name, data = part.filename or "", bytes(await part.read())
    extension = os.path.splitext(name)[1].lower()
    if "upload" in library.failures:
        library.failures.discard("upload")
        return _reply(None, 500, "上传失败，请稍后再试")
    if not data or extension not in (".pdf", ".ppt", ".pptx") or "/" in name or "\\" in name:
        return _reply(None, *BAD_PARAMS)
    deck_id = library._id()
    deck = {"id": deck_id, "folder_id": 0, "file_name": name, "state": 0, "pptStatus": "1",
            "file_path": "", "html5_converted": "", "netease_file_id": "", "goodsInfo": {},
            "convert_failed_reason": "", "images_converted": {"path": "", "page": 0, "name": ""}}
    library.decks.insert(0, deck)
    library.conversions[deck_id] = None
    fail = "conversion" in library.failures
    library.failures.discard("conversion")
    tasks = request.app[COURSEWARE].setdefault("tasks", set())
    task = asyncio.ensure_future(_convert(library, deck_id, name, data, fail))
    tasks.add(task)
    task.add_done_callback(tasks.discard)
    return _served(request, _reply({"files": [deck]}))


async def video_token(request, library, params):
    key = params.get("fileName", "")
    if "token" in library.failures:
        library.failures.discard("token")
        return _reply(None, 500, "获取上传凭证失败")
    if not key or "/" in key:
        return _reply(None, *BAD_PARAMS)
    origin = "%s://%s" % (request.scheme, request.host)
    return _reply({"token": "dev-" + secrets.token_hex(16), "baseUrl": origin + "/qiniu-objects/"})


async def register_video(request, library, params):
    name, key = params.get("videoName", ""), params.get("key", "")
    if "registration" in library.failures:
        library.failures.discard("registration")
        return _reply(None, 500, "视频登记失败")
    if not name or not key:
        return _reply(None, *BAD_PARAMS)
    if any(v["video_key"] == key for v in library.videos):
        return _reply(None, *NAME_REPEATS)
    video_id = library._id()
    library.files["video%d.jpg" % video_id] = picture(video_id, 160, 120)
    video = {"id": video_id, "folder_id": 0, "video_name": name,
             "video_url": "/qiniu-objects/" + key, "remote_file_url": "/qiniu-objects/" + key,
             "persistent_code": 0, "video_key": key, "video_pic": "%svideo%d.jpg" % (FILES, video_id)}
    library.videos.append(video)
    return _reply({"id": video_id, "videoName": name, "remoteFileUrl": video["remote_file_url"],
                   "videoKey": key, "videoPic": video["video_pic"], "persistentCode": 0})


async def control_fail(request):
    what = (await json_object(request)).get("what")
    if what not in ("conversion", "upload", "token", "registration"):
        return web.json_response({"error": "unknown"}, status=400)
    _library(request).failures.add(what)
    return web.json_response({"ok": True})


async def find_book(request, library, params):
    for book in library.books:
        if book["id"] == int(request.match_info["id"]):
            return _reply({"errorBookName": book["error_book_name"], "parent_Url": "",
                           "errorAllUrl": book["pages"]})
    return _reply(None, *NOT_FOUND)


async def file(request):
    body = request.app[COURSEWARE]["library"].files.get(request.match_info["name"])
    if body is None:
        return web.Response(status=404, text="not found")
    name = request.match_info["name"]
    kind = {"pdf": "application/pdf", "png": "image/png"}.get(name.rsplit(".", 1)[-1], "image/jpeg")
    return web.Response(body=body, content_type=kind)


async def control_state(request):
    library = _library(request)
    origin = "%s://%s" % (request.scheme, request.host)
    state = {"folders": {str(k): v for k, v in library.folders.items()},
             "decks": library.decks, "error_books": library.books, "videos": library.videos}
    return web.json_response(absolute(state, origin), dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    app[COURSEWARE]["library"].reset()


def add_routes(app, settings, checked):
    app[COURSEWARE] = {"settings": settings, "library": Library()}
    ctx = settings["context"]
    num = "{id:[0-9]{1,18}}"

    def route(method, path, handler):
        app.router.add_route(method, path, checked(_signed(handler)))

    route("GET", ctx + "/folders", get_folders)
    route("POST", ctx + "/folders", new_folder)
    route("PUT", ctx + "/folders/" + num, rename_folder)
    route("DELETE", ctx + "/folders/" + num, delete_folder)
    route("GET", ctx + "/ppt_coursewares", _paged(PPT))
    route("PUT", ctx + "/ppt_coursewares/{ids:[0-9_]*}", _change(PPT, "_", "file_name"))
    route("DELETE", "/courseware/external/files/" + num, _delete(PPT))
    route("GET", "/courseware/external/files/{ids:[0-9,]+}", deck_records)
    route("GET", ctx + "/error_books", _paged(ERROR_BOOK))
    route("PUT", ctx + "/error_books/{ids:[0-9,]*}", _change(ERROR_BOOK, ",", "error_book_name"))
    route("POST", ctx + "/errorBook/del/" + num, _delete(ERROR_BOOK))
    route("GET", ctx + "/errorBook/find-errorbook/" + num, find_book)
    route("GET", ctx + "/edu_videos", get_videos)
    route("PUT", ctx + "/edu_videos/{ids:[0-9,]*}", _change(VIDEO, ",", "video_name"))
    route("DELETE", ctx + "/education_videos/" + num, _delete(VIDEO))
    route("GET", ctx + "/course-resource/d25/education_video/upload_token", video_token)
    route("POST", ctx + "/course-resource/d25/education_video/upload_token", video_token)
    route("POST", ctx + "/education_videos", register_video)
    app.router.add_post("/courseware/external/files", upload_deck)
    app.router.add_get(FILES + "{name:[a-z0-9_/]+\\.(?:pdf|jpg|png)}", file)
    app.router.add_get("/_control/courseware/state", control_state)
    app.router.add_post("/_control/courseware/fail", control_fail)
