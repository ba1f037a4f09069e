"""The home page of the development service: demands paged newest first with remaining
times on the service's clock, the controls that add demands and choose outcomes, every
pickup outcome, and the banner adverts with their pictures."""

import os
import sys
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import homepage_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}


def unchecked(handler):
    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


class HomepageRoutesTest(AioHTTPTestCase):
    async def get_application(self):
        self.now = 1765800000.0
        app = web.Application()
        homepage_routes.add_routes(app, SETTINGS, unchecked, lambda: self.now)
        return app

    async def call(self, method, path, headers=HEADERS, json=None):
        async with self.client.request(method, path, headers=headers, json=json) as response:
            if response.content_type != "application/json":
                return response.status, None
            return response.status, await response.json()

    async def page(self, page, size=20):
        status, body = await self.call("GET", "/api/v3/demand/list?page=%d&pagesize=%d&status=0"
                                       % (page, size))
        self.assertEqual((status, body["code"]), (200, 0))
        return body["data"]

    async def test_pages_run_newest_first_and_end_empty(self):
        first, second, past = await self.page(1), await self.page(2), await self.page(9)
        ids = [d["demandId"] for d in first + second]
        self.assertEqual((len(first), len(second), past), (20, 6, []))
        self.assertEqual(ids, sorted(ids, reverse=True))
        self.assertEqual(len(set(ids)), 26)
        rows = {d["demandId"]: d for d in first + second}
        self.assertEqual((rows[1003]["pickedNum"], rows[1003]["remainPicks"]), (20, 0))
        self.assertTrue(rows[1004]["isPicked"])
        self.assertNotIn("priceMax", rows[1008])
        self.assertNotIn("taken", rows[1007])
        self.assertIn("\n", "".join(d["comment"] for d in rows.values()))

    async def test_remaining_times_run_out_on_the_service_clock(self):
        before = {d["demandId"]: d["remainSeconds"] for d in await self.page(1, 30)}
        self.assertTrue(any(s < 0 for s in before.values()))
        self.assertTrue(any(0 < s <= 60 for s in before.values()))
        self.now += 50
        after = {d["demandId"]: d["remainSeconds"] for d in await self.page(1, 30)}
        self.assertEqual({k: before[k] - after[k] for k in before}, {k: 50 for k in before})

    async def test_added_demands_come_first_for_the_poll(self):
        status, body = await self.call("POST", "/_control/home/demands", json={"count": 2})
        self.assertEqual((status, body["added"]), (200, [1027, 1028]))
        self.assertEqual([d["demandId"] for d in (await self.page(1))[:3]], [1028, 1027, 1026])
        for count in (0, 51, "2"):
            status, _ = await self.call("POST", "/_control/home/demands", json={"count": count})
            self.assertEqual(status, 400)

    async def test_pickup_outcomes(self):
        cases = [(1010, 0), (1010, 4005), (1003, 4002), (1007, 4001), (1006, 4003),
                 (99, 4004)]
        for demand, code in cases:
            _, body = await self.call("PUT", "/api/v3/demand/pickup/%d" % demand)
            self.assertEqual(body["code"], code, demand)
        picked = {d["demandId"]: d for d in await self.page(1, 30)}[1010]
        self.assertTrue(picked["isPicked"])
        await self.call("POST", "/_control/home/pickup", json={"mode": "fail"})
        _, body = await self.call("PUT", "/api/v3/demand/pickup/1011")
        self.assertEqual(body["code"], 500)

    async def test_list_parameters_must_be_sane(self):
        for query in ("page=0&pagesize=20&status=0", "page=1&pagesize=1000&status=0",
                      "page=x&pagesize=20&status=0", "page=1&pagesize=20"):
            _, body = await self.call("GET", "/api/v3/demand/list?" + query)
            self.assertEqual(body["code"], 400, query)
        _, requests = await self.call("GET", "/_control/home/requests")
        self.assertEqual(requests[0]["path"], "/api/v3/demand/list")

    async def test_banner_adverts_and_their_pictures(self):
        _, body = await self.call("GET", "/vexa-activity/external/adverts/banner/")
        adverts = body["data"]
        links = [a["url"] for a in adverts]
        self.assertEqual(len(adverts), 6)
        self.assertTrue(links[0].startswith("https://"))
        self.assertIn("", links)
        self.assertTrue(any(link.startswith("http://") for link in links))
        self.assertIn("javascript:alert(1)", links)
        statuses = []
        for advert in adverts:
            async with self.client.get(advert["image"].split("//", 1)[1].split("/", 1)[1]
                                       .join(["/", ""])) as response:
                statuses.append((response.status, response.content_type))
        self.assertEqual(statuses[:4], [(200, "image/png")] * 4)
        self.assertEqual(statuses[4][0], 404)
        self.assertEqual(statuses[5], (200, "text/plain"))
        for mode, count in (("none", 0), ("one", 1)):
            await self.call("POST", "/_control/home/banners", json={"mode": mode})
            _, body = await self.call("GET", "/vexa-activity/external/adverts/banner/")
            self.assertEqual(len(body["data"]), count)
        await self.call("POST", "/_control/home/banners", json={"mode": "fail"})
        _, body = await self.call("GET", "/vexa-activity/external/adverts/banner/")
        self.assertEqual(body["code"], 500)


if __name__ == "__main__":
    unittest.main()
