"""The bill service of the development service: the teacher's balances and related
(exclusive) accounts, a year and a half of demo bills of both kinds and every status with
their monthly income in fen, the bills' details, and the announcements of the bill page
(with a service link, without one, and with an http and a javascript: link the client must
refuse). The test control grows the bills to a count and lists the bill requests."""

import json
import time

from aiohttp import web

from control_body import json_object
import login_routes

BILLS = web.AppKey("bills", dict) if hasattr(web, "AppKey") else "bills"
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
NOT_FOUND = (404, "账单不存在")
BAD_PARAMS = (400, "参数错误")
MONTHS = 18
# Trade numbers above 2^32, so that a client keeping 32 bits asks for another bill.
FIRST_TRADE = 2 ** 32 + 1000
MAX_BILLS = 100000
MAX_INT64 = 2 ** 63 - 1

STUDENTS = ["林小雨", "赵明", "陈思", "吴悠", "何田", "孙一鸣", "周可", "郑好"]
SUBJECTS = ["初二数学", "高一物理", "初三化学", "小学奥数"]
# statusCode, statusDesc
STATUSES = [(0, "待结算"), (1, "已到账"), (2, "已退款"), (3, "处理中")]
RELATED = [
    {"accountId": 9000000001, "name": "林小雨", "grade": "初二", "province": "浙江", "fen": 52050},
    {"accountId": 9000000002, "name": "赵明", "grade": "高一", "province": "江苏", "fen": 30000},
    {"accountId": 9000000003, "name": "陈思思思思思思思思思思思", "grade": "初三", "province": "上海",
     "fen": 69980, "withdrawing": True},
]


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def _yuan(fen):
    """Fen as the yuan the service writes: two decimals, never a float sum."""
    return round(fen / 100, 2)


def _month_back(year, month, back):
    index = year * 12 + (month - 1) - back
    return index // 12, index % 12 + 1


def _make_bill(number, year, month, now):
    """The bill number `number` (0 the newest) in its month: mid-month, so that no time zone
    moves it into another month, and never after now."""
    day = 25 - (number % 7) * 3
    hour = 9 + number % 11
    exec_time = int(time.mktime((year, month, day, hour, number % 60, 0, 0, 0, -1)))
    if exec_time >= now:
        start = time.mktime((year, month, 1, 0, 0, 0, 0, 0, -1))
        exec_time = int(start + (now - start) * (number % 8 + 1) / 10)
    kind = "class-course" if number % 3 == 0 else "online-course"
    if number % 13 == 5:
        kind = "withdraw"
    status_code, status_desc = STATUSES[number % len(STATUSES)]
    subject = SUBJECTS[number % len(SUBJECTS)]
    student = STUDENTS[number % len(STUDENTS)]
    fen = 3000 + (number * 1733) % 25000
    if kind == "withdraw":
        fen = -fen * 4
    if kind == "class-course":
        title, sub_title = subject + "班课", "第%d讲" % (number % 12 + 1)
    elif kind == "online-course":
        title, sub_title = subject, student
    else:
        title, sub_title = "提现", "银行卡"
    return {"recordId": FIRST_TRADE + number, "execTime": exec_time, "fen": fen, "title": title,
            "subTitle": sub_title, "statusCode": status_code, "statusDesc": status_desc,
            "courseType": kind, "student": student, "minutes": 30 + number % 4 * 15}


class BillBook:
    """The demo bills, newest first, made relative to the month of `now`."""

    def __init__(self, now):
        self.now = now
        self.requests = []
        self.grow(0)

    def grow(self, count):
        seconds = int(self.now())
        now = time.localtime(seconds)
        count = max(count, MONTHS * 8)
        self.bills = []
        for number in range(count):
            # About eight bills a month over the first year and a half, then spread thinner.
            back = number // 8 if number < MONTHS * 8 else MONTHS + (number - MONTHS * 8) // 100
            year, month = _month_back(now.tm_year, now.tm_mon, back)
            self.bills.append(_make_bill(number, year, month, seconds))
        self.bills.sort(key=lambda b: (-b["execTime"], b["recordId"]))
        self.by_trade = {b["recordId"]: b for b in self.bills}

    def income_fen(self):
        return sum(b["fen"] for b in self.bills if b["courseType"] != "withdraw" and b["statusCode"] != 2)

    def statistic(self):
        months = {}
        for b in self.bills:
            if b["courseType"] == "withdraw" or b["statusCode"] == 2:
                continue
            t = time.localtime(b["execTime"])
            months[(t.tm_year, t.tm_mon)] = months.get((t.tm_year, t.tm_mon), 0) + b["fen"]
        return [{"year": y, "month": m, "courseMonthlyIncome": fen} for (y, m), fen in sorted(months.items())]


def _book(request):
    return request.app[BILLS]["book"]


def _number(query, name, default=None):
    try:
        value = int(query.get(name, default))
    except (TypeError, ValueError):
        return None
    return value if -MAX_INT64 <= value <= MAX_INT64 else None


def _signed(handler):
    async def wrapper(request, body):
        book = _book(request)
        book.requests.append({"path": request.path, "query": dict(request.query)})
        if not login_routes.signed_in(request, request.app[BILLS]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, book)
    return wrapper


async def balance(request, book):
    return _reply({"balance": 3268.45, "totalRelBalance": _yuan(sum(a["fen"] for a in RELATED)),
                   "showTips": True, "balanceTips": "每周二结算上周已到账的收入"})


async def related_accounts(request, book):
    return _reply({"relAccounts": [
        {"accountId": a["accountId"], "name": a["name"], "grade": a["grade"], "province": a["province"],
         "balance": _yuan(a["fen"]), "withdrawing": a.get("withdrawing", False)} for a in RELATED]})


async def bills(request, book):
    query = request.query
    offset, limit = _number(query, "offset", 0), _number(query, "limit", 20)
    begin, end = _number(query, "gmt_begin", 0), _number(query, "gmt_end", 0)
    if None in (offset, limit, begin, end) or offset < 0 or limit < 0:
        return _reply(None, *BAD_PARAMS)
    rows = book.bills
    if begin and end:
        rows = [b for b in rows if begin <= b["execTime"] < end]
    rows = rows[offset:offset + limit]
    keys = ("recordId", "execTime", "title", "subTitle", "statusCode", "statusDesc", "courseType")
    return _reply({
        "courseTotalIncome": book.income_fen(),
        "record": [dict({k: b[k] for k in keys}, amount=_yuan(b["fen"])) for b in rows],
        "statistic": book.statistic(),
    })


def _class_course_detail(bill):
    students = [STUDENTS[(bill["recordId"] + i) % len(STUDENTS)] for i in range(3)]
    shares = [bill["fen"] // 2, bill["fen"] // 3]
    shares.append(bill["fen"] + bill["fen"] // 4 - sum(shares))
    total = sum(shares)
    start = bill["execTime"] - 90 * 60
    minutes = [90 - i * 10 for i in range(len(students))]
    return {"startTime": start, "endTime": bill["execTime"], "teacherGet": _yuan(bill["fen"]),
            "totalFee": _yuan(total), "dealCharge": round(total / 100 / sum(minutes), 1),
            "listenRecords": [{"studentName": s, "totalTime": m, "totalFee": _yuan(f)}
                              for s, m, f in zip(students, minutes, shares)]}


def _online_course_detail(bill):
    fee = bill["fen"] * 5 // 4
    # The per-minute price, to one decimal as the bill window shows it, that gave the fee.
    price = round(fee / 100 / bill["minutes"], 1)
    return {"totalFee": _yuan(fee), "price": price, "dealCharge": _yuan(fee - bill["fen"]),
            "add_teach_time": bill["minutes"], "createTime": bill["execTime"], "dealType": "辅导收入",
            "teacherGet": _yuan(bill["fen"])}


async def bill_detail(request, book):
    trade = _number(request.match_info, "trade")
    bill = book.by_trade.get(trade)
    if bill is None or bill["courseType"] not in ("class-course", "online-course"):
        return _reply(None, *NOT_FOUND)
    if bill["courseType"] == "class-course":
        return _reply(_class_course_detail(bill))
    return _reply(_online_course_detail(bill))


def _link(url):
    return json.dumps({"pc": url})


async def announce(request, book):
    host = "https://%s" % request.host
    return _reply([
        {"content": "暑期班课报名已开启，名额有限，点击查看详细规则和结算说明", "showType": 1,
         "link": _link(host + "/pages/advert.html")},
        {"content": "平台技术服务费自下月起调整，请留意账单明细中的服务费一项", "showType": 2, "link": ""},
        {"content": "旧版结算说明（已停用）", "showType": 1, "link": _link("http://%s/pages/advert.html" % request.host)},
        {"content": "可疑链接测试", "showType": 1, "link": _link("javascript:alert(1)")},
        {"content": "链接格式错误测试", "showType": 1, "link": "{not json"},
    ])


async def control_grow(request):
    count = (await json_object(request)).get("count")
    if not isinstance(count, int) or not 0 <= count <= MAX_BILLS:
        raise web.HTTPBadRequest(text="count: 0 to %d" % MAX_BILLS)
    _book(request).grow(count)
    return web.json_response({"count": len(_book(request).bills)})


async def control_requests(request):
    return web.json_response(_book(request).requests, dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    book = app[BILLS]["book"]
    book.requests.clear()
    book.grow(0)


def add_routes(app, settings, checked, now=time.time):
    app[BILLS] = {"settings": settings, "book": BillBook(now)}
    ctx = settings["context"]

    def route(path, handler):
        app.router.add_get(ctx + path, checked(_signed(handler)))

    route("/account/balance/teacher", balance)
    route("/account/rel-accounts/teacher", related_accounts)
    route("/trade/v1/teacher/bills", bills)
    route("/trade/teacher/bill/{trade:-?[0-9]{1,19}}", bill_detail)
    route("/announce", announce)
    app.router.add_post("/_control/bills/grow", control_grow)
    app.router.add_get("/_control/bills/requests", control_requests)
