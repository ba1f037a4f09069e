"""The teacher's search over her students: GET /v3/relation/search-s with the
text as typed ("query"), the number of students the client already shows
("page", an offset) and how many it wants ("pageSize"). A student matches when
the text is part of the name or of the teacher's remark name; the students are
those of the student list (student_routes), with their trial minutes.

Test control:
  GET /_control/students/searches  the texts the client searched for, decoded.
"""

import functools
import json

from aiohttp import web

import login_routes
import student_routes
import trial_allowance
from signing import decode_pairs

SEARCHES = web.AppKey("student_searches", list) if hasattr(web, "AppKey") else "student_searches"
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
MAX_PAGE_SIZE = 100
MAX_KEPT = 200


def found(student, trial_left):
    """A student as the search reply gives it: numbers as numbers, texts flat."""
    uid = int(student["parent_id"])
    return {"accid": student["accid"], "courseTime": 0, "gmt_create": 0,
            "grade": student["grade"], "lateErrorUpdate": 0, "level": 0, "levelName": "",
            "parent_id": uid, "parent_name": student["parent_name"],
            "parent_status": student["parent_status"], "portrait_url": student["portrait_url"],
            "price": student["price"], "province": student["province"]["name"],
            "relBalance": student["relBalance"],
            "student_remark_name": student["student_remark_name"],
            "subject": student["subject"], "teachDuration": student["teachDuration"]["name"],
            "trialCourseRemainTime": trial_left(uid),
            "trialCourseTotalTime": trial_allowance.TRIAL_TOTAL_MINUTES}


def search(students, text, trial_left):
    return [found(s, trial_left) for s in students
            if text and (text in s["parent_name"] or text in s["student_remark_name"])]


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _number(params, name, low, high):
    try:
        value = int(params.get(name, ""))
    except ValueError:
        return None
    return value if low <= value <= high else None


def add_routes(app, settings, checked):
    """Needs student_routes' students on the app."""
    app[SEARCHES] = []

    async def search_students(request, body):
        if not login_routes.signed_in(request, settings):
            return _reply(None, *NOT_SIGNED_IN)
        pairs = decode_pairs(request.rel_url.raw_query_string)
        params = {k.decode("utf-8", "replace"): v.decode("utf-8", "replace") for k, v in pairs}
        offset = _number(params, "page", 0, 10 ** 6)
        size = _number(params, "pageSize", 1, MAX_PAGE_SIZE)
        if offset is None or size is None or "query" not in params:
            return _reply(None, *BAD_PARAMS)
        searches = request.app[SEARCHES]
        searches.append(params["query"])
        del searches[:-MAX_KEPT]
        students = request.app[student_routes.STUDENTS]["roster"].students()
        students = [student_routes.shown(request, s) for s in students]
        trial_left = functools.partial(student_routes.trial_left, request.app)
        return _reply(search(students, params["query"], trial_left)[offset:offset + size])

    async def control_searches(request):
        return web.json_response({"searches": request.app[SEARCHES]},
                                 dumps=lambda o: json.dumps(o, ensure_ascii=False))

    app.router.add_get(settings["context"] + "/v3/relation/search-s", checked(search_students))
    app.router.add_get("/_control/students/searches", control_searches)


def reset(app):
    app[SEARCHES].clear()
