"""The teacher's own homepage: her public profile with teaching shows and success
cases, the parents' appraisals a page at a time, and the first-frame pictures of
the show videos.

  GET {context}/scholar/detail/{user id}
      the profile; 王老师 (10001) has a video, two result pictures, success cases
      whose texts hold line feeds and 23 appraisals; 李老师 (10002) has none of them.
  GET {context}/class-course-appraise/teacher/{user id}?page=&pagesize=&score=
      one page of appraisals (pages past the end are empty) with the counts.
  GET {context}/qiniu-vframe/get/{file name}
      {"code": 0, "url": the frame picture} for a show video, {"code": 404} otherwise.

The show video is the service's test clip (/media/lesson_clip.mp4, made with
gst-launch-1.0 on first request); frame and result pictures are drawn here and
served under /static/homepage/. Addresses carry the origin the client asked.

Test controls:
  POST /_control/teacher_homepage {"vframe": "ok" | "empty"}
      "empty" answers every frame request with data code 1 (no picture);
  GET /_control/teacher_homepage/requests
      the homepage requests in order: path and query.
"""

import json
import struct
import time
import zlib

from aiohttp import web

import login_routes
import media_routes
from control_body import json_object
from transfers import png_chunk

KEY = web.AppKey("teacher_homepage", dict) if hasattr(web, "AppKey") else "teacher_homepage"
PICTURES = "/static/homepage/"
SHOW_VIDEO = "/media/" + media_routes.CLIP
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
NO_TEACHER = (404, "老师不存在")
BAD_PAGE = (400, "参数错误")
VFRAME_MODES = ("ok", "empty")
DAY = 86400

# Drawn pictures: name -> (width, height, ground colour, mark colour).
DRAWINGS = {
    "show_frame.png": (320, 240, (0x30, 0x30, 0x30), (0xf5, 0xa6, 0x23)),
    "result_certificate.png": (320, 210, (0xfd, 0xf6, 0xe3), (0xd4, 0x3f, 0x3a)),
    "result_scores.png": (320, 210, (0xe8, 0xf4, 0xfd), (0x4a, 0x90, 0xe2)),
}

WANG_CASES = [
    {"title": "初二数学从72分到108分", "date": "2024年1月",
     "detail": "学生基础薄弱，几何证明无从下手。\n每周两次一对一辅导，先补全等三角形，再练辅助线。\n期末考试提高36分，班级排名前十。"},
    {"title": "中考冲刺：函数综合题突破", "date": "2023年6月",
     "detail": "针对二次函数与几何综合题专项训练，\n\n整理错题本共120道，中考数学115分（满分120）。"},
    {"title": "数学竞赛省二等奖", "date": "2022年11月", "detail": "指导学生参加全国初中数学联赛，获省二等奖。"},
]

PARENTS = ["林小雨妈妈", "陈浩然爸爸", "张可馨妈妈", "刘子轩妈妈", "王一诺爸爸", "赵思远妈妈", "孙悦悦妈妈"]
MESSAGES = [
    "王老师讲题很有耐心，孩子说终于听懂了几何证明。",
    "上课节奏好，作业批改及时。\n孩子期中考试进步了20分！",
    "老师会根据孩子的错题调整讲解，很有针对性。",
    "每次课后都有总结，家长能看到学习情况。",
    "孩子原来怕数学，现在愿意主动做题了，谢谢老师。",
]
SCORES = [5, 5, 4.5, 5, 4, 5, 4.5]


def picture_png(width, height, ground, mark):
    """A coloured card with a band across and a round mark, like a photographed page."""
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            band = height // 3 <= y < height // 3 + 18
            dot = (x - width * 3 // 4) ** 2 + (y - height * 2 // 3) ** 2 <= 28 ** 2
            row += bytes(mark if band or dot else ground)
        rows.append(bytes(row))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(b"".join(rows))) + png_chunk(b"IEND", b""))


def demo_appraisals(now, count=23):
    """Newest first, a day or two apart; some texts hold line feeds."""
    return [{"parentName": PARENTS[i % len(PARENTS)],
             "parentPortrait": "https://localhost/static/portrait/parent%d.png" % (i % 4),
             "score": SCORES[i % len(SCORES)],
             "message": MESSAGES[i % len(MESSAGES)],
             "gmtAppraise": int(now) - DAY * (1 + i * 2) - 3600 * (i % 5)}
            for i in range(count)]


class Homepages:
    """The demo teachers' homepages and what was asked, apart from the transport."""

    def __init__(self, now=None):
        now = time.time() if now is None else now
        self.teachers = {
            "10001": {"profile": self._wang(), "appraisals": demo_appraisals(now)},
            "10002": {"profile": self._li(), "appraisals": []},
        }
        self.vframe_mode = "ok"
        self.requests = []

    @staticmethod
    def _wang():
        return {"name": "王老师", "gender": "1", "averScore": 4.8, "provinceName": "北京",
                "portraitUrl": "https://localhost/static/portrait/teacher.png",
                "preferGrades": ["初二", "初三"], "preferSubjects": ["数学", "物理"],
                "studentNum": 36, "priceOnline": 2.5, "totalTeach": 12860,
                "description": "北京师范大学数学系毕业，十年初中数学教学经验。\n擅长几何证明与函数综合题，"
                               "注重培养学生的解题思路。",
                "teachingExperience": {"teachAge": 10, "successCases": WANG_CASES},
                "teachingShowVideos": [{"video": "https://localhost" + SHOW_VIDEO}],
                "teachingResultPics": ["https://localhost%sresult_certificate.png" % PICTURES,
                                       "https://localhost%sresult_scores.png" % PICTURES]}

    @staticmethod
    def _li():
        return {"name": "李老师", "gender": "0", "averScore": 0, "provinceName": "上海",
                "portraitUrl": "https://localhost/static/portrait/teacher2.png",
                "preferGrades": ["高一"], "preferSubjects": ["英语"], "studentNum": 0,
                "priceOnline": 1.8, "totalTeach": 0, "description": "刚加入平台的英语老师。",
                "teachingExperience": {"teachAge": 2}}

    def detail(self, user_id, origin):
        teacher = self.teachers.get(user_id)
        if teacher is None:
            return NO_TEACHER + (None,)
        return 0, "", with_origin(teacher["profile"], origin)

    def appraisals(self, user_id, query, origin):
        teacher = self.teachers.get(user_id)
        if teacher is None:
            return NO_TEACHER + (None,)
        try:
            page, size = int(query.get("page", "1")), int(query.get("pagesize", "10"))
        except ValueError:
            return BAD_PAGE + (None,)
        if page < 1 or not 1 <= size <= 100:
            return BAD_PAGE + (None,)
        rows = teacher["appraisals"]
        scores = [row["score"] for row in rows]
        return 0, "", {"all": len(rows), "perfect": sum(1 for s in scores if s >= 4.5),
                       "good": sum(1 for s in scores if 3 <= s < 4.5), "bad": sum(1 for s in scores if s < 3),
                       "total_parent": len({row["parentName"] for row in rows}),
                       "appraiseList": with_origin(rows[(page - 1) * size:page * size], origin)}

    def vframe(self, name, origin):
        if self.vframe_mode == "empty":
            return {"code": 1, "msg": "frame not ready"}
        if name != media_routes.CLIP:
            return {"code": 404, "msg": "no such video"}
        return {"code": 0, "url": origin + PICTURES + "show_frame.png"}


def with_origin(value, origin):
    """The demo data's "https://localhost" addresses as the client reached the service."""
    return json.loads(json.dumps(value, ensure_ascii=False).replace("https://localhost", origin))


def _origin(request):
    return "%s://%s" % (request.scheme, request.host)


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _pages(request):
    return request.app[KEY]["homepages"]


def _signed(handler):
    """Answers "not signed in" unless the request carries a session; lists the request."""

    async def wrapper(request, body):
        _pages(request).requests.append({"path": request.path, "query": dict(request.query)})
        if not login_routes.signed_in(request, request.app[KEY]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request)

    return wrapper


async def detail(request):
    code, msg, data = _pages(request).detail(request.match_info["user_id"], _origin(request))
    return _reply(data, code, msg)


async def appraisals(request):
    code, msg, data = _pages(request).appraisals(request.match_info["user_id"], request.query,
                                                 _origin(request))
    return _reply(data, code, msg)


async def vframe(request):
    return _reply(_pages(request).vframe(request.match_info["name"], _origin(request)))


async def picture(request):
    drawing = DRAWINGS.get(request.match_info["name"])
    if drawing is None:
        raise web.HTTPNotFound()
    cache = request.app[KEY]["pictures"]
    if request.match_info["name"] not in cache:
        cache[request.match_info["name"]] = picture_png(*drawing)
    return web.Response(body=cache[request.match_info["name"]], content_type="image/png")


async def control(request):
    body = await json_object(request)
    mode = body.get("vframe", _pages(request).vframe_mode)
    if mode not in VFRAME_MODES:
        raise web.HTTPBadRequest(text="vframe: one of " + ", ".join(VFRAME_MODES))
    _pages(request).vframe_mode = mode
    return web.json_response({"vframe": mode})


async def control_requests(request):
    return web.json_response(_pages(request).requests, dumps=lambda o: json.dumps(o, ensure_ascii=False))


def add_routes(app, settings, checked):
    app[KEY] = {"settings": settings, "homepages": Homepages(), "pictures": {}}
    ctx = settings["context"]
    app.router.add_get(ctx + "/scholar/detail/{user_id}", checked(_signed(detail)))
    app.router.add_get(ctx + "/class-course-appraise/teacher/{user_id}", checked(_signed(appraisals)))
    app.router.add_get(ctx + "/qiniu-vframe/get/{name}", checked(_signed(vframe)))
    app.router.add_get(PICTURES + "{name}", picture)
    app.router.add_post("/_control/teacher_homepage", control)
    app.router.add_get("/_control/teacher_homepage/requests", control_requests)
