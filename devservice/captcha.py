"""The captcha page the client shows before a verification code is sent.

GET /accessory/geetest/ serves a page with a fresh challenge. Pressing its
button posts the challenge to /accessory/geetest/verify; when the challenge
passes, the page hands the client the four captcha values through its page
call "OnGetJiYanParam" (a JSON text); "关闭" calls "OnCloseGeetest".

Test controls: POST /_control/captcha {"mode": "pass" | "fail" | "silent"}
decides how the next checks end ("silent" never answers); GET /_control/captcha
lists the mode, the challenges issued, the number of checks and the
results handed out.
"""

import asyncio
import html
import json
import secrets

from aiohttp import web

from control_body import mode_control
from request_hygiene import read_json

CAPTCHA = web.AppKey("captcha", dict) if hasattr(web, "AppKey") else "captcha"
MODES = ("pass", "fail", "silent")
SILENT_S = 3600
MAX_CHALLENGES = 1000

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>图形验证</title>
<style>
body {{ margin: 0; font-family: sans-serif; font-size: 13px; color: #333; text-align: center; }}
#verify {{ margin-top: 96px; width: 200px; height: 40px; border: 1px solid #3aa0f0;
          background: #eef7fe; color: #1c84d6; border-radius: 4px; font-size: 14px; }}
#status {{ margin-top: 16px; min-height: 20px; }}
#close {{ margin-top: 48px; color: #999; cursor: pointer; }}
</style></head>
<body data-challenge="{challenge}">
<button id="verify">点击按钮进行验证</button>
<div id="status"></div>
<div id="close">关闭</div>
<script>
function call(name, text) {{
  if (window.QCefClient) {{ QCefClient.invoke(name, text); }}
}}
document.getElementById('verify').addEventListener('click', function () {{
  var status = document.getElementById('status');
  status.textContent = '验证中…';
  fetch('verify', {{method: 'POST', headers: {{'Content-Type': 'application/json'}},
                   body: JSON.stringify({{challenge: document.body.dataset.challenge}})}})
    .then(function (reply) {{ return reply.json(); }})
    .then(function (answer) {{
      if (answer.passed) {{
        status.textContent = '验证通过';
        call('OnGetJiYanParam', JSON.stringify(answer.result));
      }} else {{
        status.textContent = '验证失败，请重试';
      }}
    }})
    .catch(function () {{ status.textContent = '网络异常，请重试'; }});
}});
document.getElementById('close').addEventListener('click', function () {{
  call('OnCloseGeetest', '');
}});
</script></body></html>
"""


def _state(request):
    return request.app[CAPTCHA]


def reset(app):
    state = app[CAPTCHA]
    state["mode"] = "pass"
    state["challenges"].clear()
    state["results"].clear()
    state["checks"] = 0


async def page(request):
    state = _state(request)
    challenge = secrets.token_hex(16)
    state["challenges"].append(challenge)
    del state["challenges"][:-MAX_CHALLENGES]
    return web.Response(text=PAGE.format(challenge=html.escape(challenge)),
                        content_type="text/html", charset="utf-8")


async def verify(request):
    state = _state(request)
    body = await read_json(request, not_json=None)
    challenge = body.get("challenge") if isinstance(body, dict) else None
    state["checks"] += 1
    if challenge not in state["challenges"]:
        return web.json_response({"passed": False})
    if state["mode"] == "silent":
        await asyncio.sleep(SILENT_S)
    if state["mode"] != "pass":
        return web.json_response({"passed": False})
    state["challenges"].remove(challenge)
    result = {
        "geetest_challenge": challenge,
        "geetest_validate": secrets.token_hex(16),
        "geetest_seccode": secrets.token_hex(16) + "|jordan",
        "gt-id": secrets.token_hex(8),
    }
    state["results"].append(result)
    return web.json_response({"passed": True, "result": result})


async def control_state(request):
    state = _state(request)
    return web.json_response({"mode": state["mode"], "challenges": state["challenges"],
                              "checks": state["checks"], "results": state["results"]},
                             dumps=json.dumps)


def add_routes(app):
    app[CAPTCHA] = {"mode": "pass", "challenges": [], "results": [], "checks": 0}
    app.router.add_get("/accessory/geetest/", page)
    app.router.add_post("/accessory/geetest/verify", verify)
    app.router.add_post("/_control/captcha", mode_control(CAPTCHA, MODES))
    app.router.add_get("/_control/captcha", control_state)
