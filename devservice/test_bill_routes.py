"""The bill service of the development service: balances, paged and monthly bills with their
income in fen, the bills' details, the announcements and the control that grows the bills."""

import json
import os
import sys
import time
import unittest

from aiohttp import web
from aiohttp.test_utils import AioHTTPTestCase

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bill_routes  # noqa: E402

SETTINGS = {"context": "/api", "demo_token": "dt", "demo_auth": "da"}
HEADERS = {"token": "dt", "auth": "da"}
# 2026-12-15 12:00 in the service's own zone.
NOW = time.mktime((2026, 12, 15, 12, 0, 0, 0, 0, -1))


def unchecked(handler):
    async def wrapper(request):
        return await handler(request, (await request.read()).decode("utf-8"))
    return wrapper


def month_start(year, month):
    return int(time.mktime((year, month, 1, 0, 0, 0, 0, 0, -1)))


class BillRoutesTest(AioHTTPTestCase):
    async def get_application(self):
        app = web.Application()
        bill_routes.add_routes(app, SETTINGS, unchecked, lambda: NOW)
        return app

    async def get(self, path, headers=HEADERS):
        async with self.client.get(path, headers=headers) as response:
            return await response.json()

    async def test_bills_page_newest_first_over_eighteen_months_with_income_in_fen(self):
        first = (await self.get("/api/trade/v1/teacher/bills?offset=0&limit=30"))["data"]
        second = (await self.get("/api/trade/v1/teacher/bills?offset=30&limit=20"))["data"]
        rows = first["record"] + second["record"]
        self.assertEqual((len(first["record"]), len(second["record"])), (30, 20))
        times = [r["execTime"] for r in rows]
        self.assertEqual(times, sorted(times, reverse=True))
        self.assertLess(times[0], NOW)
        self.assertEqual(len({r["recordId"] for r in rows}), 50)
        self.assertTrue(all(r["recordId"] > 2 ** 32 for r in rows))
        self.assertEqual({r["courseType"] for r in rows}, {"class-course", "online-course", "withdraw"})
        self.assertEqual({r["statusCode"] for r in rows}, {0, 1, 2, 3})
        months = {(s["year"], s["month"]) for s in first["statistic"]}
        self.assertEqual(len(months), bill_routes.MONTHS)
        self.assertIn((2026, 12), months)
        self.assertEqual(first["courseTotalIncome"],
                         sum(s["courseMonthlyIncome"] for s in first["statistic"]))
        past = await self.get("/api/trade/v1/teacher/bills?offset=100000&limit=20")
        self.assertEqual(past["data"]["record"], [])

    async def test_a_month_holds_only_its_bills_and_bad_numbers_are_refused(self):
        begin, end = month_start(2026, 3), month_start(2026, 4)
        data = (await self.get("/api/trade/v1/teacher/bills?offset=0&limit=50&gmt_begin=%d&gmt_end=%d"
                               % (begin, end)))["data"]
        self.assertEqual(len(data["record"]), 8)
        self.assertTrue(all(begin <= r["execTime"] < end for r in data["record"]))
        for query in ("offset=-1&limit=2", "offset=a&limit=2", "offset=0&limit=99999999999999999999"):
            reply = await self.get("/api/trade/v1/teacher/bills?" + query)
            self.assertEqual(reply["code"], 400, query)

    async def test_details_of_both_kinds_and_an_unknown_trade(self):
        rows = (await self.get("/api/trade/v1/teacher/bills?offset=0&limit=20"))["data"]["record"]
        course = next(r for r in rows if r["courseType"] == "class-course")
        lesson = next(r for r in rows if r["courseType"] == "online-course")
        detail = (await self.get("/api/trade/teacher/bill/%d" % course["recordId"]))["data"]
        self.assertEqual(len(detail["listenRecords"]), 3)
        self.assertEqual(detail["teacherGet"], course["amount"])
        self.assertEqual(detail["endTime"] - detail["startTime"], 5400)
        minutes = sum(r["totalTime"] for r in detail["listenRecords"])
        self.assertLessEqual(abs(detail["dealCharge"] * minutes - detail["totalFee"]), 0.05 * minutes)
        detail = (await self.get("/api/trade/teacher/bill/%d" % lesson["recordId"]))["data"]
        self.assertEqual(detail["teacherGet"], lesson["amount"])
        self.assertIn(detail["add_teach_time"], (30, 45, 60, 75))
        self.assertLessEqual(abs(detail["price"] * detail["add_teach_time"] - detail["totalFee"]),
                             0.05 * detail["add_teach_time"])
        low_bits = course["recordId"] % 2 ** 32
        self.assertEqual((await self.get("/api/trade/teacher/bill/%d" % low_bits))["code"], 404)

    async def test_balances_accounts_and_announcements(self):
        basic = (await self.get("/api/account/balance/teacher"))["data"]
        accounts = (await self.get("/api/account/rel-accounts/teacher"))["data"]["relAccounts"]
        self.assertAlmostEqual(basic["totalRelBalance"], sum(a["balance"] for a in accounts), places=2)
        self.assertEqual(len(accounts), 3)
        notes = (await self.get("/api/announce"))["data"]
        links = []
        for note in notes:
            try:
                links.append(json.loads(note["link"]).get("pc", "") if note["link"] else "")
            except ValueError:
                links.append(None)
        self.assertTrue(links[0].startswith("https://"))
        self.assertIn("", links)
        self.assertTrue(any(link and link.startswith("http://") for link in links))
        self.assertTrue(any(link and link.startswith("javascript:") for link in links))
        self.assertIn(None, links)

    async def test_requests_are_listed(self):
        await self.get("/api/account/balance/teacher")
        async with self.client.get("/_control/bills/requests") as response:
            self.assertEqual((await response.json())[-1]["path"], "/api/account/balance/teacher")

    async def test_grow_makes_thousands_of_bills_in_order(self):
        async with self.client.post("/_control/bills/grow", json={"count": 10000}) as response:
            self.assertEqual((await response.json())["count"], 10000)
        data = (await self.get("/api/trade/v1/teacher/bills?offset=9990&limit=20"))["data"]
        self.assertEqual(len(data["record"]), 10)
        self.assertGreater(len(data["statistic"]), 100)
        async with self.client.post("/_control/bills/grow", json={"count": "many"}) as response:
            self.assertEqual(response.status, 400)


if __name__ == "__main__":
    unittest.main()
