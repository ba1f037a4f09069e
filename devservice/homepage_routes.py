"""The home page of the development service: the student demands with their remaining
times (some run out while the client watches, one already has), their pickup with every
outcome (picked, already taken, full, expired, failed), and the banner adverts of the home
page (with a service link, without one, with an http and a javascript: link the client must
refuse, a picture that is not there and a file that is no picture). The test controls add
new demands for the client's poll to find, choose how pickups and banners answer, and list
the home page's requests."""

import json
import time

from aiohttp import web

from control_body import json_object, mode_control
import login_routes
from main_window_routes import _png

HOME = web.AppKey("home", dict) if hasattr(web, "AppKey") else "home"
NOT_SIGNED_IN = (300, "账号未登录，请重新登录")
BAD_PARAMS = (400, "参数错误")
NO_DEMAND = (4004, "需求不存在")
TAKEN = (4001, "该需求已被其他老师接走")
FULL = (4002, "抢单人数已满")
EXPIRED = (4003, "需求已过期")
PICKED_BEFORE = (4005, "你已经抢过这个需求了")
BUSY = (500, "抢单服务繁忙，请稍后再试")
PICK_LIMIT = 20
MAX_PAGE_SIZE = 100
MAX_ADDED = 50
PICKUP_MODES = ("ok", "fail")
# mixed: every kind of advert; none: no adverts; one: a single good one; fail: the request fails.
BANNER_MODES = ("mixed", "none", "one", "fail")

NAMES = ["林小雨", "赵明", "陈思", "吴悠", "何田", "孙一鸣", "周可", "郑好", "王子涵", "李沐阳",
         "张若溪", "刘一诺", "黄嘉怡", "许晨", "高远", "杨帆"]
PROVINCES = ["浙江", "江苏", "上海", "广东", "四川", "湖北", "山东", "北京"]
GRADES = ["初一", "初二", "初三", "高一", "高二", "高三", "五年级", "六年级"]
SUBJECTS = ["数学", "物理", "英语", "化学", "语文"]
DURATIONS = ["30分钟", "45分钟", "60分钟", "90分钟"]
SOURCES = ["pc", "mobile", "web", "xcx", "app-ios", ""]
COMMENTS = [
    "孩子函数部分比较薄弱，希望老师多讲讲图像题",
    "期中考试前想系统复习一下力学，最好晚上七点以后上课",
    "",
    "\n",
    "英语阅读理解总是丢分，\n想找一位有耐心的老师",
    "希望老师能从基础讲起，孩子之前一直跟不上学校的进度，做题速度也比较慢，"
    "尤其是几何证明题经常不知道从哪里下手，家长也辅导不了，所以想找一位经验丰富的老师长期辅导",
]
# Seconds left on the demo demands, by position: hours, minutes, one that runs out while the
# client watches and one that already has.
REMAINING = [20 * 3600, 5 * 3600 + 17 * 60, 3 * 3600, 40 * 60, 45, -30]


def _reply(data=None, code=0, msg=""):
    return web.json_response({"code": code, "msg": msg, "data": data},
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


class DemandBoard:
    """The open demands with their deadlines on the service's clock."""

    FIRST_ID = 1001

    def __init__(self, now):
        self.now = now
        self.requests = []
        self.demands = {}
        self.reset()

    def reset(self):
        self.requests.clear()
        self.demands = {}
        for number in range(26):
            self._add(self.FIRST_ID + number, number)
        # The edge cases the client must show: a demand picked by every teacher it may be,
        # one this teacher picked, one another teacher took, one without a price range.
        self.demands[1003].update(pickedNum=PICK_LIMIT, remainPicks=0)
        self.demands[1004].update(isPicked=True, pickedNum=4, remainPicks=16)
        self.demands[1007]["taken"] = True
        del self.demands[1008]["priceMax"]
        del self.demands[1008]["priceMin"]

    def _add(self, demand_id, number):
        picked = number * 3 % PICK_LIMIT
        price = 80 + number % 5 * 20
        self.demands[demand_id] = {
            "demandId": demand_id,
            "name": NAMES[number % len(NAMES)],
            "province": PROVINCES[number % len(PROVINCES)],
            "portraiUrl": "",
            "grade": GRADES[number % len(GRADES)],
            "subject": SUBJECTS[number % len(SUBJECTS)],
            "comment": COMMENTS[number % len(COMMENTS)],
            "priceMin": float(price),
            "priceMax": price + 50.5,
            "source": SOURCES[number % len(SOURCES)],
            "deadline": self.now() + REMAINING[number % len(REMAINING)],
            "pickedNum": picked,
            "isPicked": False,
            "teachDuration": DURATIONS[number % len(DURATIONS)],
            "remainPicks": PICK_LIMIT - picked,
        }

    def add_new(self, count):
        first = max(self.demands) + 1
        for offset in range(count):
            self._add(first + offset, first + offset - self.FIRST_ID)
        return list(range(first, first + count))

    def row(self, demand):
        row = {k: v for k, v in demand.items() if k not in ("deadline", "taken")}
        row["remainSeconds"] = int(demand["deadline"] - self.now())
        return row

    def page(self, page, size):
        ordered = sorted(self.demands.values(), key=lambda d: -d["demandId"])
        start = (page - 1) * size
        return [self.row(d) for d in ordered[start:start + size]]

    def pick(self, demand_id, mode):
        demand = self.demands.get(demand_id)
        if demand is None:
            return NO_DEMAND
        if mode == "fail":
            return BUSY
        if demand.get("taken"):
            return TAKEN
        if demand["isPicked"]:
            return PICKED_BEFORE
        if demand["remainPicks"] <= 0:
            return FULL
        if demand["deadline"] <= self.now():
            return EXPIRED
        demand.update(isPicked=True, pickedNum=demand["pickedNum"] + 1,
                      remainPicks=demand["remainPicks"] - 1)
        return (0, "")


def _board(request):
    return request.app[HOME]["board"]


def _int(value, low, high):
    try:
        number = int(value)
    except (TypeError, ValueError):
        return None
    return number if low <= number <= high else None


def _signed(handler):
    async def wrapper(request, body):
        board = _board(request)
        board.requests.append({"method": request.method, "path": request.path,
                               "query": dict(request.query)})
        if not login_routes.signed_in(request, request.app[HOME]["settings"]):
            return _reply(None, *NOT_SIGNED_IN)
        return await handler(request, board)
    return wrapper


async def demand_list(request, board):
    page = _int(request.query.get("page"), 1, 10000)
    size = _int(request.query.get("pagesize"), 1, MAX_PAGE_SIZE)
    if page is None or size is None or request.query.get("status") != "0":
        return _reply(None, *BAD_PARAMS)
    return _reply(board.page(page, size))


async def pickup(request, board):
    code, msg = board.pick(int(request.match_info["demand"]), request.app[HOME]["pickup_mode"])
    return _reply(None, code, msg)


def _picture_url(request, name):
    return "%s://%s/home/banners/%s" % (request.scheme, request.host, name)


PICTURES = {
    "spring.png": _png(500, 200, (56, 161, 246)),
    "summer.png": _png(500, 200, (39, 174, 96)),
    "autumn.png": _png(500, 200, (230, 126, 34)),
    "night.png": _png(500, 200, (52, 73, 94)),
}
NOT_A_PICTURE = "notes.png"


async def banner_adverts(request, body):
    board = _board(request)
    board.requests.append({"method": request.method, "path": request.path, "query": {}})
    mode = request.app[HOME]["banner_mode"]
    if mode == "fail":
        return _reply(None, 500, "活动服务暂不可用")
    if mode == "none":
        return _reply([])
    page = "https://%s/pages/advert.html" % request.host
    adverts = [{"image": _picture_url(request, "spring.png"), "url": page}]
    if mode == "mixed":
        adverts += [
            {"image": _picture_url(request, "summer.png"), "url": ""},
            {"image": _picture_url(request, "autumn.png"),
             "url": "http://%s/pages/advert.html" % request.host},
            {"image": _picture_url(request, "night.png"), "url": "javascript:alert(1)"},
            {"image": _picture_url(request, "gone.png"), "url": page},
            {"image": _picture_url(request, NOT_A_PICTURE), "url": page},
        ]
    return _reply(adverts)


async def banner_picture(request):
    name = request.match_info["name"]
    if name == NOT_A_PICTURE:
        return web.Response(text="这不是图片", content_type="text/plain")
    data = PICTURES.get(name)
    if data is None:
        return web.Response(status=404, text="not found")
    return web.Response(body=data, content_type="image/png")


async def control_add(request):
    count = (await json_object(request)).get("count")
    if not isinstance(count, int) or not 1 <= count <= MAX_ADDED:
        raise web.HTTPBadRequest(text="count: 1 to %d" % MAX_ADDED)
    return web.json_response({"added": _board(request).add_new(count)})


async def control_requests(request):
    return web.json_response(_board(request).requests,
                             dumps=lambda o: json.dumps(o, ensure_ascii=False))


def reset(app):
    app[HOME]["board"].reset()
    app[HOME].update(pickup_mode="ok", banner_mode="mixed")


def add_routes(app, settings, checked, now=time.time):
    app[HOME] = {"settings": settings, "board": DemandBoard(now)}
    reset(app)
    ctx = settings["context"]
    app.router.add_get(ctx + "/v3/demand/list", checked(_signed(demand_list)))
    app.router.add_put(ctx + "/v3/demand/pickup/{demand:-?[0-9]{1,9}}", checked(_signed(pickup)))
    app.router.add_get("/vexa-activity/external/adverts/banner/", checked(banner_adverts))
    app.router.add_get("/home/banners/{name}", banner_picture)
    app.router.add_post("/_control/home/demands", control_add)
    app.router.add_post("/_control/home/pickup", mode_control(HOME, PICKUP_MODES, "pickup_mode"))
    app.router.add_post("/_control/home/banners", mode_control(HOME, BANNER_MODES, "banner_mode"))
    app.router.add_get("/_control/home/requests", control_requests)

