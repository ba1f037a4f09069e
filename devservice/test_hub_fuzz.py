"""Seeded random and mutated frames through the hub's frame parser and the hub
itself: nothing raises, and every answer is a frame that can go on the wire."""

import json
import os
import random
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hub_frames  # noqa: E402
import hub_routes  # noqa: E402
from hub import Hub, Party  # noqa: E402

ROUNDS = 5000
TIME_BUDGET = 30.0
ACCOUNTS = ["t_wang_demos", "s_wu_you", "s_he_tian", "s_lin_xiaoyu", "nobody", "1001"]
ODD_VALUES = [None, True, 0, -1, 1, 5, 100, 2 ** 70, 1.5, "", "a/b", "..", "x\u0000y", "\ud800", "三",
              [], {}, [1, [2]], {"k": {"k": {}}}, "x" * 200]
TEMPLATES = [
    {"type": "login", "account": "s_wu_you", "token": "good", "client_type": 4},
    {"type": "echo", "data": {"n": 1}},
    {"type": "relay", "to": "s_wu_you", "data": {"n": 1}},
    {"type": "send_msg", "msg": {"to_accid": "s_wu_you", "to_type": 0, "client_msg_id": "m1", "msg_type": 0,
                                 "msg_body": "hi", "msg_attach": "", "from_id": "t_wang_demos"}},
    {"type": "send_msg", "msg": {"to_accid": "1001", "to_type": 1, "client_msg_id": "m2", "msg_type": 1,
                                 "msg_attach": "{\"url\":\"https://x\"}"}},
    {"type": "receipt", "to_accid": "s_wu_you", "msg_time": 5},
    {"type": "send_sysmsg", "sysmsg": {"to_account": "1001", "msg_type": 101, "client_msg_id": "n"}},
    {"type": "query_sessions"},
    {"type": "reset_unread", "to_type": 0, "id": "s_wu_you"},
    {"type": "delete_session", "to_type": 1, "id": "1001"},
    {"type": "query_my_teams"},
    {"type": "query_team_info", "tid": "1001"},
    {"type": "query_team_members", "tid": "1001"},
    {"type": "rts_start", "to": "s_wu_you", "channel_type": 5, "custom_info": "c"},
    {"type": "rts_ack", "session_id": "0123456789abcdef", "accept": True},
    {"type": "rts_control", "session_id": "0123456789abcdef", "info": "i"},
    {"type": "rts_data", "session_id": "0123456789abcdef", "data": "d", "to": "s_wu_you"},
    {"type": "rts_hangup", "session_id": "0123456789abcdef"},
    {"type": "rts_create_conf", "name": "room"},
    {"type": "rts_join_conf", "name": "room"},
    {"type": "team_invite", "tid": "1001", "accids": ["s_he_tian"]},
    {"type": "team_update", "tid": "1001", "info": {"name": "n", "intro": "i"}},
    {"type": "team_mute", "tid": "1001", "mute": 1},
    {"type": "team_leave", "tid": "1001"},
    {"type": "team_dismiss", "tid": "1001"},
    {"type": "logout"},
    {"type": "sig_invite"},
]
NOISE = ["{", "}", "[", "]", "\"", "\\", ",", ":", "\\u", "\\ud800", "null", "1e999", "-", "\u0000", "\ufeff"]


class Recorder(Party):
    def __init__(self, account=None):
        self.account = account
        self.frames = []
        self.ended = None

    def deliver(self, frame):
        self.frames.append(frame)

    def end(self, code):
        self.ended = code


def demo_hub(clock=None):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "im.json"),
              encoding="utf-8") as f:
        return Hub(hub_routes.directory(json.load(f)), clock)


def mutate_value(rng, frame):
    target = frame
    if isinstance(frame.get("msg"), dict) and rng.random() < 0.5:
        target = frame["msg"]
    key = rng.choice(list(target) + ["seq", "v", "from_id", "extra"])
    target[key] = rng.choice(ODD_VALUES + ACCOUNTS)
    return frame


def mutate_text(rng, text):
    for _ in range(rng.randint(1, 4)):
        at = rng.randrange(len(text) + 1)
        action = rng.randrange(4)
        if action == 0:
            text = text[:at] + rng.choice(NOISE) + text[at:]
        elif action == 1:
            text = text[:at] + text[at + rng.randint(1, 8):]
        elif action == 2:
            text = text[:at] + text[at:at + 16] * rng.randint(2, 50) + text[at:]
        else:
            text = text[:at]
    return text


def mutated_frames(rng, templates, count):
    """count frames made from the templates, each with its text mutated: (template type, text)."""
    for _ in range(count):
        frame = json.loads(json.dumps(rng.choice(templates)))
        frame.update(v=1, seq=rng.randrange(100))
        text = json.dumps(mutate_value(rng, frame)) if rng.random() < 0.5 else mutate_text(rng, json.dumps(frame))
        yield frame["type"], text


def make_input(rng):
    frame = json.loads(json.dumps(rng.choice(TEMPLATES)))
    frame.update(v=1, seq=rng.randrange(100))
    kind = rng.random()
    if kind < 0.35:
        return json.dumps(mutate_value(rng, frame), ensure_ascii=rng.random() < 0.5)
    if kind < 0.85:
        return mutate_text(rng, json.dumps(frame))
    depth = rng.choice([15, 16, 17, 200])
    return "{\"v\":1,\"type\":\"echo\",\"data\":" + "[" * depth + "]" * depth + "}"


class HubFuzzTest(unittest.TestCase):
    def setUp(self):
        self.hub = demo_hub(clock=lambda: 1700000000000)
        self.hub.check_token = lambda account, token: token == "good"

    def assertWellFormed(self, frame, text):
        self.assertIsInstance(frame, dict, text)
        self.assertEqual(frame.get("v"), 1, text)
        self.assertIsInstance(frame.get("type"), str, text)
        wire = hub_frames.dumps(frame).encode("utf-8")
        self.assertEqual(json.loads(wire), frame, text)

    def test_random_frames_never_raise_and_are_answered_with_frames(self):
        rng = random.Random(20261214)
        parties = [Recorder(), Recorder("t_wang_demos"), Recorder("s_wu_you")]
        for party in parties[1:]:
            self.hub.enter(party, party.account)
        started = time.monotonic()
        with self.assertLogs("hub", "WARNING"):
            for _ in range(ROUNDS):
                if time.monotonic() - started > TIME_BUDGET:
                    break
                text = make_input(rng)
                try:
                    parsed = hub_frames.parse_frame(text)
                except hub_frames.FrameError as error:
                    parsed = None
                    self.assertWellFormed(hub_frames.error_frame(error), text)
                party = rng.choice(parties)
                before = len(party.frames)
                self.hub.receive(party, text)
                for frame in party.frames[before:]:
                    self.assertWellFormed(frame, text)
                # Data of a real-time session and a relay that went are not answered.
                if parsed is None or parsed["type"] not in ("rts_data", "relay"):
                    self.assertGreater(len(party.frames), before, text)
                if party.account is not None and party not in self.hub.online(party.account):
                    self.hub.enter(party, party.account)
        for party in parties:
            for frame in party.frames:
                self.assertWellFormed(frame, "delivered")


if __name__ == "__main__":
    unittest.main()
