"""One class course's detail for the development service, over the courses of
class_course_routes: the detail with its current or next lesson (the running
lesson of the first ongoing course is on in the demo class room), the signed-up
students page by page (the teacher's IM students are her friends, the others
not), the parents' appraisals of each finished lesson, the income of the
finished lessons, the cancellation of a course not started yet and the end of
a running lesson.

Test controls:
  GET /_control/class_course/detail/requests  the detail requests in order,
      each {"path", "params"}.
"""

import json
import time

from aiohttp import web

import class_course_routes as courses_module
import portraits
from class_course_routes import CLASS_COURSE, NOT_FOUND, NOT_STARTED, ENDED, RUNNING

NOT_CANCELLABLE = (3502, "课程已开始，不能取消")
LESSON_NOT_RUNNING = (3503, "该课时未在上课，无法结课")
DAY = 86400
PARENTS = [("林小雨家长", 5, "讲得很清楚，孩子说一听就懂"), ("赵明家长", 4, "孩子很喜欢老师的讲解"),
           ("陈思家长", 5, "例题选得好，作业正确率提高了"), ("孙小雪家长", 3, "节奏稍快，希望多留练习时间"),
           ("周子涵家长", 5, "老师很有耐心"), ("吴一凡家长", 4, "重点讲得透彻")]
APPRAISALS_PER_LESSON = 12
DEAL_RATE = 0.2


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _paging(params, size_name):
    page, size = courses_module._int(params, "page"), courses_module._int(params, size_name)
    if not page or not size or page < 1 or size < 1 or size > 100:
        return None
    return (page - 1) * size, page * size


WEEKDAYS = "一二三四五六日"


def lessons_time_desc(lessons):
    """What a course's header says of its schedule, from its lessons as the
    client shows them (local time): their weekdays and the first lesson's hours."""
    if not lessons:
        return ""
    days = sorted({time.localtime(lesson["startTime"]).tm_wday for lesson in lessons})
    first = lessons[0]
    return "每周%s %s-%s" % ("、".join(WEEKDAYS[day] for day in days),
                            time.strftime("%H:%M", time.localtime(first["startTime"])),
                            time.strftime("%H:%M", time.localtime(first["endTime"])))


def detail(courses, course):
    """The detail record: the running lesson in itemInClass with its id as
    lessonId, else the next lesson in item and no lessonId."""
    entry = courses.entry(course)
    lessons = course["lessons"]
    running = next((lesson for lesson in lessons if lesson["phase"] in RUNNING), None)
    upcoming = next((lesson for lesson in lessons if lesson["phase"] != "end"), None)
    entry.update({
        "roomId": course["room_id"],
        "enrollMent": len(course["enrolled"]),
        "cancel": course["status"] == NOT_STARTED and course["phase"] != "cancel",
        "maxStu": course["maxStu"], "bookVersion": course["bookVersion"],
        "lessonId": running["id"] if running else "",
        "teamId": courses_module.team_id(course),
        "itemInClass": running or {},
        "item": running or upcoming or (lessons[-1] if lessons else {}),
        "itemList": lessons,
        "timeDesc": {"title": course.get("timeDesc", lessons_time_desc(lessons))},
    })
    return entry


def appraisals(courses, lesson):
    """A finished lesson's appraisals, newest first: one an hour after its end,
    but none after now (a lesson finished early or just now)."""
    if lesson["phase"] != "end":
        return []
    now = int(courses.clock())
    rows = []
    for i in range(APPRAISALS_PER_LESSON):
        name, score, message = PARENTS[(i + int(lesson["id"])) % len(PARENTS)]
        given = min(lesson["endTime"] + 3600 * (APPRAISALS_PER_LESSON - i), now - 60 * i)
        rows.append({"gmtAppraise": given,
                     "score": score, "message": message, "parentName": name,
                     "parentPortrait": ""})
    return rows


def _find_lesson(courses, lesson_id):
    for course in courses.courses:
        for lesson in course["lessons"]:
            if lesson["id"] == lesson_id:
                return course, lesson
    return None, None


def _recorded(handler):
    async def wrapper(request, courses, params):
        request.app[CLASS_COURSE].setdefault("detail_requests", []).append(
            {"path": request.path, "params": params})
        return await handler(request, courses, params)
    return wrapper


async def course_info(request, courses, params):
    course = courses.find(request.match_info["id"])
    return _reply(detail(courses, course)) if course else _reply(None, *NOT_FOUND)


async def students(request, courses, params):
    course = courses.find(request.match_info["id"])
    if not course:
        return _reply(None, *NOT_FOUND)
    window = _paging(params, "pageSize")
    if window is None:
        return _reply(None, *courses_module.BAD_PARAMS)
    signed_up = int(courses.clock()) - 3 * DAY
    rows = [{"studentId": student_id, "accid": accid, "name": name, "province": province,
             "portraitUrl": portraits.served_address(request, portraits.address(accid)), "gmtCreate": signed_up + 600 * number, "ifFriend": friend,
             "studentNum": number + 1}
            for number, (student_id, accid, name, province, friend) in enumerate(course["enrolled"])]
    return _reply(rows[window[0]:window[1]])


async def appraise(request, courses, params):
    _, lesson = _find_lesson(courses, request.match_info["id"])
    if not lesson:
        return _reply(None, *NOT_FOUND)
    window = _paging(params, "pagesize")
    if window is None:
        return _reply(None, *courses_module.BAD_PARAMS)
    rows = appraisals(courses, lesson)
    score = courses_module._int(params, "score") or 0
    shown = [row for row in rows if not score or row["score"] == score]
    perfect = sum(1 for row in rows if row["score"] == 5)
    good = sum(1 for row in rows if row["score"] >= 4)
    return _reply({
        "all": len(rows), "perfect": perfect, "good": good - perfect, "bad": len(rows) - good,
        "title": lesson["title"],
        "averageScore": round(sum(r["score"] for r in rows) / len(rows), 1) if rows else 0,
        "goodRate": "%d%%" % (100 * good // len(rows)) if rows else "0%",
        "courseAppraiseList": shown[window[0]:window[1]]})


async def income(request, courses, params):
    course = courses.find(request.match_info["id"])
    if not course:
        return _reply(None, *NOT_FOUND)
    enrolled = len(course["enrolled"])
    finished = [lesson for lesson in course["lessons"] if lesson["phase"] == "end"]
    # Prices in fen, as the service counts them.
    items = [{"title": lesson["title"], "price": int(course["price"] * 100 * enrolled),
              "startTime": lesson["startTime"], "endTime": lesson["endTime"], "id": lesson["id"],
              "courseId": course["course_id"]} for lesson in finished]
    total = course["price"] * enrolled * len(items)
    return _reply({"totalPrice": total, "dealPrice": round(total * DEAL_RATE, 2),
                   "enrollNum": enrolled, "courseItems": items})


async def cancel(request, courses, params):
    course = courses.find(request.match_info["id"])
    if not course:
        return _reply(None, *NOT_FOUND)
    if course["status"] != NOT_STARTED or course["phase"] == "cancel":
        return _reply(None, *NOT_CANCELLABLE)
    course["status"], course["phase"] = ENDED, "cancel"
    return _reply(None)


async def end_lesson(request, courses, params):
    _, lesson = _find_lesson(courses, request.match_info["id"])
    if not lesson:
        return _reply(None, *NOT_FOUND)
    if lesson["phase"] not in RUNNING:
        return _reply(None, *LESSON_NOT_RUNNING)
    lesson["phase"] = "end"
    return _reply(None)


async def control_requests(request):
    return web.json_response(request.app[CLASS_COURSE].get("detail_requests", []),
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    app[CLASS_COURSE]["detail_requests"] = []


def add_routes(app, settings, checked):
    """Serves over the courses that class_course_routes.add_routes made."""
    ctx = settings["context"]
    one = "{id:[^/]{1,64}}"

    def route(method, path, handler):
        app.router.add_route(method, ctx + path,
                             checked(courses_module._signed(_recorded(handler))))

    route("GET", "/series-course/course-info/" + one, course_info)
    route("GET", "/series-course/getClassStudentList/" + one, students)
    route("GET", "/series-course-appraise/student/get-item-appraise/" + one, appraise)
    route("GET", "/class-course/getSerieIncomeDetails/" + one, income)
    route("POST", "/course-plan/delete/" + one, cancel)
    route("POST", "/class-room-course/teacher/end/" + one, end_lesson)
    app.router.add_get("/_control/class_course/detail/requests", control_requests)
