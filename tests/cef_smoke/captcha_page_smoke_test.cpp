/*
 * Runs the captcha window end to end: a real engine loads the page from a development service
 * started for the test, and control requests switch that service between failing and passing
 * checks. The test first waits until the service has counted a failed check, then switches to pass
 * and presses again. The window's callback collects what was handed over, which is compared with
 * the service's own record.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <json/value.h>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "foundation/json_parse.h"
#include "login/ui/verify_code_widget.h"
#include "platform/cef/ca_trust.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_manager.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "ui_kit/code_cef_view.h"
#include "ui_kit/service_host_policy.h"

namespace {

constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(60);

// Presses the page's button once more, whenever the page has it.
QString PressVerify(int presses) {
  // The count lives in the page's window object, so polling with the same number clicks once: with
  // 1, 0 < 1 clicks and stores 1, and later polls do nothing until 2 is passed. A freshly loaded
  // page counts from 0 again.
  return QStringLiteral(
             "(function () { var b = document.getElementById('verify');"
             " if (b && (window.presses || 0) < %1) { window.presses = %1; b.click(); } })();")
      .arg(presses);
}

Json::Value CaptchaState(const DevServiceControl& control) {
  Json::Value state;
  ParseJson(control.Get("/_control/captcha"), &state);
  return state;
}

// The captcha window on the development service's captcha page under the real
// engine: a failed check hands nothing over, a passed one its four values.
TEST(CaptchaPageSmokeTest, OnlyAPassedChallengeReachesTheCaptchaWindow) {
  if (!CefManager::GetInstance()->Initialize()) {
    GTEST_SKIP() << "Qt WebEngine needs an X display; ctest runs this under xvfb-run -a";
  }
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  CaTrust::GetInstance()->Load(service.caFile());
  AppConfig::SetHost("API_GEETEST_HOST", service.origin());
  SetServiceHostPolicy(&IsConfiguredServiceOrigin);
  DevServiceControl control(service);
  control.Post("/_control/captcha", R"({"mode": "fail"})");

  std::vector<std::string> results;
  // The window may be deleted once it closes; QPointer then turns null, which the later checks
  // allow for.
  QPointer<VerifyCodeWidget> window = new VerifyCodeWidget(VerifyCodeWidget::CaptchaUrl(), nullptr);
  window->SetGeetestCallback([&](const std::string& result) { results.push_back(result); });
  window->show();

  ASSERT_TRUE(WaitUntil(
      [&] {
        window->View()->runJavaScript(PressVerify(1));
        return CaptchaState(control)["checks"].asInt() >= 1;
      },
      kDeadline))
      << "the page did not load or its button did not reach the service";
  // Switched only after the failed check was counted, otherwise the first press could pass.
  control.Post("/_control/captcha", R"({"mode": "pass"})");
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (window && window->isVisible()) {
          window->View()->runJavaScript(PressVerify(2));
        }
        return !results.empty();
      },
      kDeadline))
      << "the passed challenge did not reach the window";

  const Json::Value state = CaptchaState(control);
  ASSERT_EQ(state["results"].size(), 1u);
  ASSERT_EQ(results.size(), 1u) << "the failed check handed nothing over";
  Json::Value handed;
  ASSERT_TRUE(ParseJson(results[0], &handed));
  EXPECT_EQ(handed, state["results"][0]);
  EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window closes with its result";
}

}  // namespace
