/*
 * Checks that each kind of sign-in answer reaches its page on the GUI thread, even when the answer
 * is given elsewhere. Every table entry brings a page to the point where exactly one answer is
 * outstanding and returns the page with a function that gives it. The test body hands both to
 * ExpectHeardOnGuiOnly, along with the list in which the watched signal records its emissions.
 * Pages are built anew for each entry and closed before the next.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_sign_in.h"
#include "login/ui/forget_passwd_form.h"
#include "login/ui/login_form.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/main_login_form.h"
#include "manual_timer.h"
#include "page_steps.h"
#include "tests/support/answers_on_gui.h"
#include "ui_kit/window_registry.h"

namespace {

// The open function does all the preparation on the calling thread and leaves the final answer
// ungiven, so that the checker can choose the thread it comes from.
struct AnswerCase {
  const char* name;
  std::function<OpenedPage(FakeSignIn&, const EmittedOnGui&)> open;
};

LoginForm* SigningIn(FakeSignIn& fake, const EmittedOnGui& seen) {
  auto* page = new LoginForm(nullptr);
  // The watch is placed before the click, so no emission from the log-in can be missed.
  WatchEmissions(page, &LoginForm::SignalLoginFailed, seen);
  Type(page->MobileEditPassword(), "13800138000");
  Type(page->PasswordEdit(), "secret-1");
  page->LoginButton()->click();
  EXPECT_EQ(fake.logins.size(), 1u);
  return page;
}

ForgetPasswdForm* Resetting(FakeSignIn& fake) {
  auto* page = new ForgetPasswdForm(nullptr);
  Type(page->MobileEdit(), "13800138000");
  Type(page->CodeEdit(), "246810");
  Type(page->PasswordEdit(), "new-pass-1");
  page->LoginButton()->click();
  EXPECT_EQ(fake.resets.size(), 1u);
  return page;
}

// The login window asks for an SMS code for a typed number.
MainLoginForm* AskingForCode() {
  ShowLoginWindow();
  // The window is fetched from the registry by class and window name, which both happen to be the
  // same here.
  auto* window = qobject_cast<MainLoginForm*>(
      WindowRegistry::GetInstance().GetWindow(u"MainLoginForm", u"MainLoginForm"));
  LoginForm* page = window->GetLoginForm();
  page->CodeTab()->click();
  page->MobileEditCode()->Input()->insert("13800138000");
  page->CodeEdit()->ActionButton()->click();
  return window;
}

const AnswerCase kAnswerCases[] = {
    {"sign-in",
     [](FakeSignIn& fake, const EmittedOnGui& seen) {
       LoginForm* page = SigningIn(fake, seen);
       return OpenedPage{page, [&fake] { fake.logins[0].on_failure(104, u"密码错误"); }};
     }},
    {"password reset",
     [](FakeSignIn& fake, const EmittedOnGui& seen) {
       ForgetPasswdForm* page = Resetting(fake);
       WatchEmissions(page, &ForgetPasswdForm::SignalResetPasswdEnd, seen);
       return OpenedPage{page, [&fake] { fake.resets[0].callback(105, u"验证码错误"); }};
     }},
    {"sign-in after a reset",
     [](FakeSignIn& fake, const EmittedOnGui& seen) {
       ForgetPasswdForm* page = Resetting(fake);
       fake.resets[0].callback(0, u"");
       // The accepted reset is handed to the page as a queued call. Delivering it now makes the
       // page start its sign-in, which the next check and the stored failure answer depend on.
       QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
       EXPECT_EQ(fake.logins.size(), 1u);
       WatchEmissions(page, &ForgetPasswdForm::SignalLoginFailed, seen);
       return OpenedPage{page, [&fake] { fake.logins[0].on_failure(501, u"登录失败"); }};
     }},
    {"captcha switch",
     [](FakeSignIn&, const EmittedOnGui& seen) {
       // FakeSignIn answers the captcha question at once, so this case swaps in a call that keeps
       // the callback instead. It is shared because the answer is given after this function has
       // returned.
       auto held = std::make_shared<ServerConfig::CaptchaCallback>();
       // Starts from the calls already installed, so only the captcha entry changes.
       SignInCalls calls = GetSignInCalls();
       calls.get_captcha_enabled = [held](const ServerConfig::CaptchaCallback& done) {
         *held = done;
       };
       SetSignInCalls(calls);
       MainLoginForm* window = AskingForCode();
       WatchEmissions(window, &MainLoginForm::SignalGetVerifyCodeEnd, seen);
       return OpenedPage{window, [held] { (*held)(-1, u"连接服务器失败", -1); }};
     }},
    {"SMS code",
     [](FakeSignIn& fake, const EmittedOnGui& seen) {
       MainLoginForm* window = AskingForCode();
       // The fake has already answered the captcha question, but the page acts on it through a
       // queued call; until that is delivered, no code request exists.
       QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
       EXPECT_EQ(fake.code_requests.size(), 1u);
       WatchEmissions(window, &MainLoginForm::SignalGetVerifyCodeEnd, seen);
       return OpenedPage{window, [&fake] { fake.code_requests[0].callback(106, u"过期", "1"); }};
     }},
};

// Sign-in answers come on task threads: a login page hears of them on the GUI
// thread, where it may be deleted, so its liveness is never tested elsewhere.
TEST(LoginAnswers, ReachThePageOnTheGuiThread) {
  ManualTimers timers;
  // Empty handlers keep the windows from opening a main window or quitting the test program. They
  // are static, so they are cleared again at the end.
  MainLoginForm::SetMainWindowOpener([] {});
  MainLoginForm::SetQuitHandler([] {});
  for (const AnswerCase& c : kAnswerCases) {
    // A new fake for each case: the constructor installs its calls, and the cases index entry 0 of
    // fresh lists.
    FakeSignIn fake;
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    ExpectHeardOnGuiOnly(c.name, c.open(fake, seen), seen);
    // Windows are closed while this round's fake still exists, as its installed calls point into
    // it.
    CloseLeftOverWindows();
  }
  MainLoginForm::SetMainWindowOpener({});
  MainLoginForm::SetQuitHandler({});
}

}  // namespace
