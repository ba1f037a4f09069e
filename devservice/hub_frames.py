"""Reading and checking hub frames (HUB_PROTOCOL.md): nothing a peer sends may
raise past this module; a bad frame becomes a FrameError that the hub answers
with an error frame."""

import json
import math
import re

VERSION = 1
MAX_FRAME_BYTES = 64 * 1024
MAX_DEPTH = 16
MAX_ID_CHARS = 64
MAX_INT = 2 ** 63 - 1
# Control characters no id may hold: U+0000-U+001F and U+007F-U+009F.
CONTROL_CHARS = re.compile(r"[\x00-\x1f\x7f-\x9f]")

# reason -> code of the error frame
REASONS = {
    "malformed": 400,
    "too_deep": 400,
    "unknown_type": 400,
    "bad_field": 400,
    "bad_id": 400,
    "not_logged_in": 401,
    "spoofed_sender": 403,
    "not_allowed": 403,
    "too_large": 413,
    "version": 505,
}


class FrameError(Exception):
    def __init__(self, reason, detail="", frame=None):
        super().__init__(reason)
        self.reason = reason
        self.code = REASONS[reason]
        self.detail = detail
        self.frame = frame if isinstance(frame, dict) else {}


def make_frame(type_, seq=None, **fields):
    assert "type" not in fields and "v" not in fields
    frame = {"v": VERSION, "type": type_}
    if seq is not None:
        frame["seq"] = seq
    frame.update(fields)
    return frame


def error_frame(error):
    """The answer to a refused frame; it names the refused frame's type and seq when they were readable."""
    ref_type = error.frame.get("type")
    seq = error.frame.get("seq")
    return make_frame("error", seq if _is_int(seq) else None, code=error.code, reason=error.reason,
                      ref_type=ref_type if isinstance(ref_type, str) and len(ref_type) <= 64 else "",
                      detail=error.detail)


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool) and 0 <= value <= MAX_INT


def nesting_depth(text):
    """Deepest bracket nesting outside strings, found before parsing so that a
    deep document never reaches the recursive parser."""
    depth = deepest = 0
    in_string = escaped = False
    for ch in text:
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in "[{":
            depth += 1
            deepest = max(deepest, depth)
        elif ch in "]}":
            depth -= 1
    return deepest


def _refuse_constant(name):
    raise ValueError("not a JSON number: " + name)


def _finite_float(text):
    """A number too large for a float (1e400) would come back as Infinity, which is not JSON."""
    value = float(text)
    if math.isinf(value):
        raise ValueError("number out of range")
    return value


# Made once: json.loads and json.dumps with options build a new coder each call.
_DECODER = json.JSONDecoder(parse_constant=_refuse_constant, parse_float=_finite_float)
_ENCODER = json.JSONEncoder(ensure_ascii=False, separators=(",", ":"))


def _encodable(frame):
    """Answers echo peer text, so it must encode as UTF-8 on the way out."""
    try:
        dumps(frame).encode("utf-8")
        return True
    except UnicodeEncodeError:
        return False


def parse_frame(text):
    """The frame object of one text message, with its envelope checked."""
    if not isinstance(text, str):
        raise FrameError("malformed", "not a text message")
    try:
        size = len(text.encode("utf-8"))
    except UnicodeEncodeError:
        raise FrameError("malformed", "text that is not Unicode")
    if size > MAX_FRAME_BYTES:
        raise FrameError("too_large", "frame over %d bytes" % MAX_FRAME_BYTES)
    # Depth never exceeds the count of opening brackets, so most frames need no scan.
    if text.count("{") + text.count("[") > MAX_DEPTH and nesting_depth(text) > MAX_DEPTH:
        raise FrameError("too_deep", "nesting over %d" % MAX_DEPTH)
    try:
        frame = _DECODER.decode(text)
    except (ValueError, RecursionError) as e:
        raise FrameError("malformed", "not JSON: %s" % type(e).__name__)
    if not isinstance(frame, dict):
        raise FrameError("malformed", "not a JSON object")
    if "\\u" in text and not _encodable(frame):
        raise FrameError("malformed", "escaped text that is not Unicode (a lone surrogate)")
    if type(frame.get("v")) is not int or frame["v"] != VERSION:
        raise FrameError("version", "version %d expected" % VERSION, frame)
    if not isinstance(frame.get("type"), str) or not frame["type"]:
        raise FrameError("malformed", "no type", frame)
    if "seq" in frame and not _is_int(frame["seq"]):
        raise FrameError("bad_field", "seq", frame)
    return frame


def check_id(value, field, frame):
    """An account, team, message or session id: text of 1 to 64 characters
    without "/", ".." or control characters."""
    if (not isinstance(value, str) or not 0 < len(value) <= MAX_ID_CHARS or "/" in value or ".." in value
            or CONTROL_CHARS.search(value)):
        raise FrameError("bad_id", field, frame)
    return value


class Fields:
    """Typed reads of one object of a frame; a missing or mistyped field is a
    FrameError that names the whole frame (for its type and seq)."""

    def __init__(self, source, frame=None):
        self.frame = source if frame is None else frame
        self.source = source if isinstance(source, dict) else {}
        if not isinstance(source, dict):
            raise FrameError("bad_field", "not an object", self.frame)

    def _fail(self, field):
        raise FrameError("bad_field", field, self.frame)

    def id(self, field):
        return check_id(self.source.get(field), field, self.frame)

    def account(self, field):
        """Accounts are compared lower-cased, as the IM login stores them."""
        return self.id(field).lower()

    def text(self, field, default=None, limit=MAX_FRAME_BYTES):
        value = self.source.get(field, default)
        if not isinstance(value, str) or len(value) > limit:
            self._fail(field)
        return value

    def int(self, field, default=None, allowed=None):
        value = self.source.get(field, default)
        if not _is_int(value) or (allowed is not None and value not in allowed):
            self._fail(field)
        return value

    def bool(self, field, default=None):
        value = self.source.get(field, default)
        if isinstance(value, bool):
            return value
        if _is_int(value) and value in (0, 1):
            return bool(value)
        self._fail(field)

    def object(self, field):
        return Fields(self.source.get(field), self.frame)

    def has(self, field):
        return field in self.source


def dumps(frame):
    return _ENCODER.encode(frame)
