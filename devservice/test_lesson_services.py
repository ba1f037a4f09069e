"""The lesson services of the development service: billing that advances per
check and its controls, picture pages numbered per IM id, announced addresses
sent as repeated pairs, the toggle's cycling comments and the rating records."""

import asyncio
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import lesson_services  # noqa: E402
import trial_allowance  # noqa: E402
from signing import join_repeated, md5_hex, sign_values  # noqa: E402


class LessonsTest(unittest.TestCase):
    def setUp(self):
        self.now = 1700000000
        self.lessons = lesson_services.Lessons(clock=lambda: self.now)
        code, _, data = self.lessons.start({"parentId": "2001", "imId": "7001", "channelId": "c",
                                            "dataChannelId": "d", "course_phase_type": "0"})
        self.assertEqual(code, 0)
        self.course = data["courseId"]

    def test_start_needs_numbers(self):
        for form in ({"parentId": "x", "imId": "1"}, {"parentId": "1"}, {}):
            with self.subTest(form):
                self.assertEqual(self.lessons.start(form)[0], 400)

    def test_check_bills_every_minute_begun_on_the_services_clock(self):
        price = lesson_services.PRICE_PER_MINUTE
        cases = [(0, 1), (30, 1), (59, 1), (60, 2), (61, 2), (150, 3)]
        for elapsed, minutes in cases:
            with self.subTest(elapsed=elapsed):
                self.now = 1700000000 + elapsed
                data = self.lessons.check(self.course)[2]
                self.assertEqual(data["currentTime"] - data["beginTime"], elapsed)
                self.assertEqual(data["cost"], minutes * price)
                self.assertEqual(data["balance"], lesson_services.START_BALANCE - minutes * price)
                self.assertFalse(data["autoEnd"])
        self.assertEqual(self.lessons.courses[self.course]["checks"], len(cases))

    def test_check_modes(self):
        cases = [("auto_end", 0, True), ("207", 207, None), ("fail", 500, None), ("ok", 0, False)]
        for mode, code, auto_end in cases:
            with self.subTest(mode):
                self.lessons.check_mode = mode
                answer, _, data = self.lessons.check(self.course)
                self.assertEqual(answer, code)
                self.assertEqual(data["autoEnd"] if data else None, auto_end)
        self.assertEqual(self.lessons.check(1)[0], 404)

    def test_balance_running_out_ends_the_lesson(self):
        minutes = int(lesson_services.START_BALANCE // lesson_services.PRICE_PER_MINUTE)
        self.now += 60 * (minutes - 2)
        self.assertFalse(self.lessons.check(self.course)[2]["autoEnd"])
        self.now += 60
        data = self.lessons.check(self.course)[2]
        self.assertEqual(data["remainTime"], 0)
        self.assertTrue(data["alert"])
        self.assertTrue(data["autoEnd"])

    def test_a_trial_lesson_counts_down_the_students_trial_minutes_free_of_charge(self):
        code, _, data = self.lessons.start({"parentId": "2001", "imId": "7001", "course_phase_type": "1"})
        self.assertEqual(code, 0)
        trial = data["courseId"]
        total = trial_allowance.trial_minutes(2001)
        cases = [(0, total - 1, False), (59, total - 1, False), (60 * (total - 2), 1, False),
                 (60 * (total - 1), 0, True)]
        for elapsed, remain, auto_end in cases:
            with self.subTest(elapsed=elapsed):
                self.now = 1700000000 + elapsed
                data = self.lessons.check(trial)[2]
                self.assertEqual((data["remainTime"], data["autoEnd"]), (remain, auto_end))
                self.assertEqual((data["cost"], data["balance"]), (0, lesson_services.START_BALANCE))
        self.assertEqual(self.lessons.end(trial), (0, ""))
        self.assertEqual(self.lessons.unrated[-1]["studentPay"], 0)

    def test_a_trial_lesson_without_trial_minutes_ends_at_once(self):
        trial = self.lessons.start({"parentId": "2002", "imId": "7002", "course_phase_type": "1"})[2]["courseId"]
        data = self.lessons.check(trial)[2]
        self.assertEqual((data["remainTime"], data["autoEnd"]), (0, True))

    def test_trial_lessons_use_up_the_students_trial_minutes(self):
        total = trial_allowance.trial_minutes(2001)
        first = self.lessons.start({"parentId": "2001", "imId": "7001", "course_phase_type": "1"})[2]["courseId"]
        self.now += 150
        self.lessons.end(first)
        self.assertEqual(self.lessons.trial_left(2001), total - 3)
        self.assertEqual(self.lessons.trial_left(2003), trial_allowance.trial_minutes(2003))
        second = self.lessons.start({"parentId": "2001", "imId": "7001", "course_phase_type": "1"})[2]["courseId"]
        self.assertEqual(self.lessons.check(second)[2]["remainTime"], total - 4)
        self.now += 60 * total
        self.lessons.end(second)
        self.assertEqual(self.lessons.trial_left(2001), 0)
        self.lessons.reset()
        self.assertEqual(self.lessons.trial_left(2001), total)

    def test_a_price_set_before_the_start_holds_for_that_student_only(self):
        self.lessons.change_price(2002, 45.5)
        self.assertEqual(self.lessons.courses[self.course]["price"], lesson_services.PRICE_PER_MINUTE)
        later = {}
        for parent in ("2002", "2003"):
            later[parent] = self.lessons.start({"parentId": parent, "imId": "7002"})[2]["courseId"]
        self.assertEqual(self.lessons.check(later["2002"])[2]["price"], 45.5)
        self.assertEqual(self.lessons.check(later["2003"])[2]["price"], lesson_services.PRICE_PER_MINUTE)
        self.lessons.change_price(2001, 20.0)
        self.assertEqual(self.lessons.check(self.course)[2]["cost"], 20.0)

    def test_pages_are_numbered_per_im_id(self):
        # Two pages taken (0 and 1): the new ones follow them without a gap.
        self.assertEqual(self.lessons.next_page(7001, {"num": "3", "pageCount": "2"})[2], {"start": 2})
        self.assertEqual(self.lessons.next_page(7001, {"num": "2", "pageCount": "1"})[2], {"start": 5})
        self.assertEqual(self.lessons.next_page(7002, {"num": "1", "pageCount": "0"})[2], {"start": 1})
        self.assertEqual(self.lessons.next_page(7001, {"num": "-1", "pageCount": "0"})[0], 400)

    def test_teacher_and_phone_pictures_take_the_next_free_page_in_turn(self):
        self.assertEqual(self.lessons.next_page(7003, {"num": "1", "pageCount": "1"})[2], {"start": 1})
        self.lessons.local_pages[7003] = 2
        self.assertEqual(self.lessons.next_phone_page(7003), 2)
        self.assertEqual(self.lessons.next_page(7003, {"num": "1", "pageCount": "3"})[2], {"start": 3})
        self.lessons.local_pages[7003] = 4
        self.assertEqual(self.lessons.next_phone_page(7003), 4)

    def test_summary_of_more_than_two_hundred_characters_is_refused(self):
        self.assertEqual(self.lessons.add_summary(self.course, "好" * 200)[0], 0)
        self.assertEqual(self.lessons.add_summary(self.course, "好" * 225)[0], 400)
        self.assertEqual(self.lessons.courses[self.course]["summary"], "好" * 200)

    def test_ended_lesson_waits_for_its_rating_and_detail_follows_the_switch(self):
        self.lessons.check(self.course)
        self.assertEqual(self.lessons.end(self.course), (0, ""))
        self.assertIn(self.course, [r["courseId"] for r in self.lessons.unrated])
        self.assertTrue(self.lessons.detail(self.course)[2]["canAppraise"])
        self.lessons.can_appraise = False
        self.assertFalse(self.lessons.detail(self.course)[2]["canAppraise"])
        self.assertEqual(self.lessons.add_feedback(self.course, {"score": "5", "comment": "很好"}), (0, ""))
        self.assertNotIn(self.course, [r["courseId"] for r in self.lessons.unrated])
        self.assertEqual(self.lessons.add_feedback(self.course, {"score": "9"})[0], 400)

    def test_toggle_cycles_through_the_comments(self):
        codes = []
        code = None
        for _ in range(len(lesson_services.SUGGESTIONS) + 1):
            data = self.lessons.toggle(code)[2]
            codes.append(data["code"])
            code = str(data["code"])
        self.assertEqual(codes, [0, 1, 2, 0])
        self.assertEqual(self.lessons.toggle("x")[0], 400)


class RepeatedPairsTest(unittest.TestCase):
    def test_repeated_keys_are_signed_as_one_joined_value(self):
        pairs = [(b"fileNames", b"a"), (b"x", b"1"), (b"fileNames", b"b"), (b"fileNames", b"c")]
        self.assertEqual(join_repeated(pairs), [(b"fileNames", b"a&fileNames=b&fileNames=c"), (b"x", b"1")])
        self.assertEqual(sign_values("k", "/p", [v for _, v in join_repeated(pairs)]),
                         md5_hex(b"".join(sorted([b"k", b"/p", b"a&fileNames=b&fileNames=c", b"1"]))))


class FakeRouter:
    def __init__(self):
        self.routes = {}

    def add_post(self, path, handler):
        self.routes[("POST", path)] = handler

    def add_get(self, path, handler):
        self.routes[("GET", path)] = handler

    def add_put(self, path, handler):
        self.routes[("PUT", path)] = handler


class FakeApp(dict):
    def __init__(self):
        super().__init__()
        self.router = FakeRouter()


class FakeUrl:
    raw_query_string = ""


class FakeRequest:
    scheme, host = "https", "localhost:1"
    rel_url = FakeUrl()

    def __init__(self, app, match_info):
        self.app = app
        self.match_info = match_info
        self.headers = {"token": "dt", "auth": "da"}


class HandlersTest(unittest.TestCase):
    def setUp(self):
        self.app = FakeApp()
        lesson_services.add_routes(self.app, {"context": "/api", "demo_token": "dt", "demo_auth": "da"},
                                   lambda handler: handler)
        self.lessons = self.app[lesson_services.LESSONS]["lessons"]

    def call(self, method, path, match_info, body=""):
        handler = self.app.router.routes[(method, "/api" + path)]
        response = asyncio.run(handler(FakeRequest(self.app, match_info), body))
        return json.loads(response.text)

    def test_the_lessons_to_rate_show_lin_xiaoyus_portrait_on_the_serving_origin(self):
        lin = "https://localhost:1/static/portrait/s_lin_xiaoyu.png"
        unrated = self.call("GET", "/course/record/unappraised", {})["data"]
        self.assertEqual([r["studentPortrait"] for r in unrated], [lin, ""])
        self.lessons.courses[9999] = {"price": 30}
        for course, portrait in (("8801", lin), ("8802", ""), ("9999", lin)):
            with self.subTest(course):
                detail = self.call("GET", "/v3/online-course/detail/{id:[0-9]{1,18}}", {"id": course})["data"]
                self.assertEqual(detail["parent_portrait"], portrait)

    def test_announced_addresses_arrive_as_repeated_pairs(self):
        path = "/weixin/push-pic-url/{id:[0-9]{1,18}}"
        body = "fileNames=https%3A%2F%2Fcdn%2Fa&fileNames=https%3A%2F%2Fcdn%2Fb"
        self.assertEqual(self.call("POST", path, {"id": "7001"}, body)["code"], 0)
        self.assertEqual(self.call("POST", path, {"id": "7001"}, "")["code"], 400)
        self.assertEqual(self.lessons.announced[7001], ["https://cdn/a", "https://cdn/b"])

    def test_notes_register_with_their_course(self):
        path = "/course-resource/d25/add-or-update/{id:[0-9]{1,18}}/online-course"
        body = "content=https%3A%2F%2Fcdn%2Fn.png&key=3&type=course-ppt"
        self.assertEqual(self.call("POST", path, {"id": "12345"}, body)["code"], 0)
        self.assertEqual(self.call("POST", path, {"id": "12345"}, "type=other&content=x")["code"], 400)
        self.assertEqual(self.lessons.notes, [{"courseId": 12345, "type": "course-ppt",
                                               "content": "https://cdn/n.png", "key": "3"}])

    def test_feedback_reads_the_services_own_encoding(self):
        path = "/online-course/d25/add-feedback/{id:[0-9]{1,18}}"
        body = "comment=%E5%BE%88%E5%A5%BD+a%2Bb&score=4"
        self.assertEqual(self.call("POST", path, {"id": "8801"}, body)["code"], 0)
        self.assertEqual(self.lessons.feedback, [{"courseId": 8801, "score": 4, "comment": "很好 a+b"}])

    def test_phone_pictures_are_fetched_until_acknowledged(self):
        self.lessons.phone_pictures[7001] = ["https://cdn/p1"]
        fetched = self.call("GET", "/weixin/fetch-upload/{id:[0-9]{1,18}}", {"id": "7001"})
        self.assertEqual(fetched["data"], [{"resContent": "https://cdn/p1"}])
        self.call("POST", "/weixin/sync-success/{id:[0-9]{1,18}}", {"id": "7001"})
        fetched = self.call("GET", "/weixin/fetch-upload/{id:[0-9]{1,18}}", {"id": "7001"})
        self.assertEqual(fetched["data"], [])


if __name__ == "__main__":
    unittest.main()
