/*
 * Runs the login window's phone-code request against a test service and checks that the captcha
 * values reach that service as request headers. A small helper exchanges JSON with the service;
 * the captcha solver uses it to read a challenge from the service's page and trade it for the text
 * the page would hand to the window. The test plays that text into the captcha view through the
 * CEF test driver, waits for the login page to react, and then reads the recorded request back, so
 * both ends are compared with the same answer.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <json/value.h>
#include <string>

#include "foundation/json_parse.h"
#include "login/ui/login_form.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/main_login_form.h"
#include "login/ui/verify_code_widget.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_test_driver.h"
#include "tests/e2e/e2e_environment.h"
#include "ui_kit/code_cef_view.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/window_registry.h"

namespace {

// A null body sends a GET, a given one a POST; either way the reply is parsed as JSON.
Json::Value ControlJson(const std::string& path, const std::string* body = nullptr) {
  Json::Value value;
  ParseJson(body ? Control().Post(path, *body) : Control().Get(path), &value);
  return value;
}

// What the captcha page would hand over once its challenge passed.
std::string SolveCaptcha() {
  const std::string page = Control().Get("/accessory/geetest/");
  const std::string marker = "data-challenge=\"";
  // Points just past the opening quote, so for data-challenge="abc" the next quote ends the text
  // abc.
  const size_t start = page.find(marker) + marker.size();
  const std::string challenge = page.substr(start, page.find('"', start) - start);
  const std::string body = "{\"challenge\": \"" + challenge + "\"}";
  Json::Value answer = ControlJson("/accessory/geetest/verify", &body);
  // Stays JSON text, as the page call takes a string and the test parses it again.
  return answer["result"].toStyledString();
}

// The login window's code request with the real sign-in calls: the service's
// captcha switch is on, so the captcha window opens on the service's captcha
// page, and the code request carries the values the page handed over.
TEST(CaptchaCodeRequestTest, CodeRequestCarriesTheCaptchaOfTheWindow) {
  // The service keeps the code requests of earlier runs.
  Control().Post("/_control/reset", "{}");
  CefTestDriver::Install();
  SetServiceHostPolicy(&IsConfiguredServiceOrigin);
  MainLoginForm::SetQuitHandler({});
  ShowLoginWindow();
  QPointer<MainLoginForm> window = qobject_cast<MainLoginForm*>(
      WindowRegistry::GetInstance().GetWindow(u"MainLoginForm", u"MainLoginForm"));
  ASSERT_FALSE(window.isNull());
  LoginForm* page = window->GetLoginForm();
  page->CodeTab()->click();
  page->MobileEditCode()->Input()->insert("13800138000");
  page->CodeEdit()->ActionButton()->click();

  ASSERT_TRUE(WaitUntil([&] { return window->CaptchaWindow() != nullptr; }))
      << "the captcha window did not open";
  VerifyCodeWidget* captcha = window->CaptchaWindow();
  EXPECT_EQ(captcha->View()->currentUrl(),
            QUrl(QString::fromStdString(Service().origin() + "/accessory/geetest/")));
  CefTestDriver::FinishLoad(captcha->View());
  const std::string result = SolveCaptcha();
  ASSERT_TRUE(
      CefTestDriver::PageCall(captcha->View(), "OnGetJiYanParam", QString::fromStdString(result)));

  // The countdown showing marks the code request as done, so the service's state is read only
  // after this.
  ASSERT_TRUE(WaitUntil([&] { return !page->CodeEdit()->CountDownLabel()->isHidden(); }))
      << page->Warning()->text().toStdString();
  const Json::Value state = ControlJson("/_control/login/state");
  // One request in all: the click on its own must not send a code request before the captcha is
  // answered.
  ASSERT_EQ(state["code_requests"].size(), 1u);
  const Json::Value& request = state["code_requests"][0];
  EXPECT_EQ(request["mobile"].asString(), "13800138000");
  EXPECT_EQ(request["type"].asString(), "1");
  Json::Value handed;
  ASSERT_TRUE(ParseJson(result, &handed));
  EXPECT_EQ(request["headers"]["gt-challenge"], handed["geetest_challenge"]);
  EXPECT_EQ(request["headers"]["gt-validate"], handed["geetest_validate"]);
  EXPECT_EQ(request["headers"]["gt-seccode"], handed["geetest_seccode"]);
  EXPECT_EQ(request["headers"]["gt-id"], handed["gt-id"]);

  window->SlotEnterMainWindow();
  CefTestDriver::Uninstall();
}

}  // namespace
