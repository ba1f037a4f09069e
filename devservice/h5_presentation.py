"""An HTML5 presentation of our own, as the PPT boards of the client steer it.

GET /h5/presentation/index.html serves three slides of three animation steps
(0-2) each, with the slide audio as the page's first audio element: twenty
seconds of silence, long enough that the program's pause shows among the calls
before the audio ends by itself. The page
defines Presentation.Next(), Presentation.Prev(), Presentation.JumpToAnim(step,
slide, flag) and initAndroidPlatform(), and tells the client where it is through
its object "ppt": ppt.onSlideChange(slide) with slides counted from 1,
ppt.onMovToNxtAnim(step) and ppt.onMovToPrvAnim(step). Every call the program
makes into the page is posted back to /h5/presentation/calls.

Test controls: POST /_control/h5_presentation {"mode": "normal" | "never_loads" |
"wild"} decides how the next pages behave: "never_loads" sends the start of the
page and then nothing (the load never finishes), "wild" answers Next and Prev
with ppt.onSlideChange(0), ppt.onSlideChange(1000000000) and
ppt.onMovToNxtAnim(1000000000), then a proper ppt.onMovToNxtAnim(1), so that a
test sees when the wild calls are through. GET /_control/h5_presentation gives the mode,
the pages served and the calls the pages reported.
"""

import asyncio
import io
import json
import wave

from aiohttp import web

from control_body import mode_control

H5 = web.AppKey("h5_presentation", dict) if hasattr(web, "AppKey") else "h5_presentation"
MODES = ("normal", "never_loads", "wild")
PREFIX = "/h5/presentation/"
PAGE_PATH = PREFIX + "index.html"
SILENT_S = 3600
SLIDE_AUDIO_S = 20
MAX_CALLS = 1000
MAX_CALL_BYTES = 4096

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>课件</title>
<style>
body {{ margin: 0; font-family: sans-serif; background: #fff; }}
.slide {{ display: none; padding: 48px; font-size: 32px; color: #1c84d6; }}
.slide.shown {{ display: block; }}
.anim {{ visibility: hidden; font-size: 20px; color: #333; }}
.anim.shown {{ visibility: visible; }}
</style></head>
<body data-mode="{mode}">
<audio src="slide.wav" preload="auto"></audio>
<div class="slide" id="slide1">第一页<p class="anim">一</p><p class="anim">二</p></div>
<div class="slide" id="slide2">第二页<p class="anim">一</p><p class="anim">二</p></div>
<div class="slide" id="slide3">第三页<p class="anim">一</p><p class="anim">二</p></div>
<script>
(function () {{
  var SLIDES = 3, LAST_STEP = 2;
  var wild = document.body.dataset.mode === 'wild';
  var slide = 1, step = 0;
  function report(name, args) {{
    fetch('calls', {{method: 'POST', headers: {{'Content-Type': 'application/json'}},
                    body: JSON.stringify({{call: name, args: args}})}}).catch(function () {{}});
  }}
  function tell(name, value) {{
    if (window.ppt && window.ppt[name]) {{ window.ppt[name](value); }}
  }}
  function draw() {{
    for (var i = 1; i <= SLIDES; ++i) {{
      var shown = document.getElementById('slide' + i);
      shown.className = i === slide ? 'slide shown' : 'slide';
      var anims = shown.getElementsByClassName('anim');
      for (var j = 0; j < anims.length; ++j) {{
        anims[j].className = j < step ? 'anim shown' : 'anim';
      }}
    }}
  }}
  function misbehave() {{
    tell('onSlideChange', 0);
    tell('onSlideChange', 1000000000);
    tell('onMovToNxtAnim', 1000000000);
    tell('onMovToNxtAnim', 1);
  }}
  window.Presentation = {{
    Next: function () {{
      report('Next', []);
      if (wild) {{ misbehave(); return; }}
      if (step < LAST_STEP) {{ ++step; draw(); tell('onMovToNxtAnim', step); return; }}
      if (slide < SLIDES) {{ ++slide; step = 0; draw(); tell('onSlideChange', slide); }}
    }},
    Prev: function () {{
      report('Prev', []);
      if (wild) {{ misbehave(); return; }}
      if (step > 0) {{ --step; draw(); tell('onMovToPrvAnim', step); return; }}
      if (slide > 1) {{ --slide; step = LAST_STEP; draw(); tell('onSlideChange', slide); }}
    }},
    JumpToAnim: function (toStep, toSlide, flag) {{
      report('JumpToAnim', [toStep, toSlide, flag]);
      if (toSlide < 1 || toSlide > SLIDES || toStep < 0 || toStep > LAST_STEP) {{ return; }}
      var changed = toSlide !== slide;
      slide = toSlide; step = toStep; draw();
      if (changed) {{ tell('onSlideChange', slide); }}
    }}
  }};
  window.initAndroidPlatform = function () {{ report('initAndroidPlatform', []); }};
  var sound = document.getElementsByTagName('audio')[0];
  sound.addEventListener('play', function () {{ report('audio.play', []); }});
  sound.addEventListener('pause', function () {{ report('audio.pause', []); }});
  draw();
}})();
</script></body></html>
"""


def _silent_wav():
    data = io.BytesIO()
    with wave.open(data, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(8000)
        out.writeframes(b"\0\0" * 8000 * SLIDE_AUDIO_S)
    return data.getvalue()


def _state(request):
    return request.app[H5]


def reset(app):
    state = app[H5]
    state["mode"] = "normal"
    state["served"] = 0
    state["calls"].clear()


async def page(request):
    state = _state(request)
    state["served"] += 1
    mode = state["mode"]
    text = PAGE.format(mode=mode)
    if mode != "never_loads":
        return web.Response(text=text, content_type="text/html", charset="utf-8")
    reply = web.StreamResponse(headers={"Content-Type": "text/html; charset=utf-8"})
    await reply.prepare(request)
    await reply.write(text[:len(text) // 2].encode("utf-8"))
    await asyncio.sleep(SILENT_S)
    return reply


async def audio(request):
    return web.Response(body=request.app[H5]["wav"], content_type="audio/wav")


async def calls(request):
    body = await request.read()
    if len(body) > MAX_CALL_BYTES:
        raise web.HTTPRequestEntityTooLarge(max_size=MAX_CALL_BYTES, actual_size=len(body))
    try:
        call = json.loads(body)
    except ValueError:
        raise web.HTTPBadRequest(text="JSON expected")
    if not isinstance(call, dict) or not isinstance(call.get("call"), str) \
            or not isinstance(call.get("args"), list):
        raise web.HTTPBadRequest(text='{"call": name, "args": [...]} expected')
    state = _state(request)
    state["calls"].append({"call": call["call"], "args": call["args"]})
    del state["calls"][:-MAX_CALLS]
    return web.json_response({"ok": True})


async def control_state(request):
    state = _state(request)
    return web.json_response({"mode": state["mode"], "served": state["served"],
                              "calls": state["calls"]})


def add_routes(app):
    app[H5] = {"mode": "normal", "served": 0, "calls": [], "wav": _silent_wav()}
    app.router.add_get(PAGE_PATH, page)
    app.router.add_get(PREFIX + "slide.wav", audio)
    app.router.add_post(PREFIX + "calls", calls)
    app.router.add_post("/_control/h5_presentation", mode_control(H5, MODES))
    app.router.add_get("/_control/h5_presentation", control_state)
