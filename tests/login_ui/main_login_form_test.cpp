/*
 * Tests the login window around its pages: opening it once, fetching an SMS code with or without a
 * captcha, switching to the password recovery page, and leaving it by signing in or closing. A
 * code request starts on the login page, and the window then asks the fake for the captcha switch.
 * Depending on the answer it requests the code directly, opens a captcha window first, or shows an
 * error. The fake keeps the request's callback so that a test can decide when the answer comes and
 * which page is shown by then.
 */
#include "captcha_host.h"
#include "login/ui/main_login_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "fake_sign_in.h"
#include "foundation/app_config.h"
#include "login/ui/forget_passwd_form.h"
#include "login/ui/login_form.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/verify_code_widget.h"
#include "manual_timer.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_test_driver.h"
#include "service/api_settings.h"
#include "tests/support/wait_until.h"
#include "tests/ui_kit/open_boxes.h"
#include "ui_kit/code_cef_view.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/window_registry.h"

namespace {

// The window is looked up in the registry and deletes itself after closing, so it is held in a
// QPointer, which turns null by itself.
class MainLoginFormTest : public ::testing::Test {
protected:
  // The host, the version and the two handlers are set before the window opens, since it shows the
  // version at once. The captcha switch test also calls this again for each of its cases.
  void SetUp() override {
    AppConfig::SetHost("API_GEETEST_HOST", kCaptchaHost);
    SetServiceHostPolicy(&IsConfiguredServiceOrigin);
    ApiSettings::version = "4.1.4.0";
    MainLoginForm::SetMainWindowOpener([this] { ++main_windows_; });
    MainLoginForm::SetQuitHandler([this] { ++quits_; });
    ShowLoginWindow();
    window_ = Open();
  }
  // Order matters: closing can still call the quit handler, which counts into this fixture. The
  // handlers are emptied only once the window is gone, so none keeps a pointer to a finished test.
  void TearDown() override {
    if (window_) {
      window_->close();
    }
    FlushDeletes();
    MainLoginForm::SetMainWindowOpener({});
    MainLoginForm::SetQuitHandler({});
    CefTestDriver::Uninstall();
  }
  // Gives null when the registry lists no such window, since qobject_cast passes a null pointer
  // through.
  static MainLoginForm* Open() {
    return qobject_cast<MainLoginForm*>(
        WindowRegistry::GetInstance().GetWindow(u"MainLoginForm", u"MainLoginForm"));
  }
  // The login page asks for an SMS code for its typed number.
  void AskForCode() {
    LoginForm* page = window_->GetLoginForm();
    page->CodeTab()->click();
    // insert adds to the text already there. A second call on the same page therefore lengthens
    // the number, and tests that ask twice do not compare the number afterwards.
    page->MobileEditCode()->Input()->insert("13800138000");
    page->CodeEdit()->ActionButton()->click();
  }

  ManualTimers timers_;
  FakeSignIn fake_;
  QPointer<MainLoginForm> window_;
  int main_windows_ = 0;
  int quits_ = 0;
};

TEST_F(MainLoginFormTest, OpensOnceOnTheLoginPageWithTheVersion) {
  ASSERT_FALSE(window_.isNull());
  EXPECT_EQ(fake_.prepared, 1);
  EXPECT_EQ(window_->size(), QSize(736, 432));
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("登录"));
  EXPECT_EQ(window_->VersionLabel()->text(), "4.1.4.0");
  EXPECT_EQ(window_->CurrentPage(), window_->GetLoginForm());
  // A second call must find the open window: the same pointer comes back and the fake has still
  // been prepared only once.
  ShowLoginWindow();
  EXPECT_EQ(Open(), window_.data());
  EXPECT_EQ(fake_.prepared, 1);
}

TEST_F(MainLoginFormTest, CaptchaSwitchDecidesTheCodeRequest) {
  CefTestDriver::Install();
  struct Case {
    const char* name;
    int code;
    int enabled;
    bool captcha;
    size_t requests;
    QString warning;
  };
  // A failed answer (code -1) shows the message and goes no further. With code 0 the switch
  // decides: 0 requests the SMS at once, while 1 and -1 both open the captcha and hold the request
  // back.
  const std::vector<Case> cases = {
      {"configuration failed", -1, -1, false, 0, QStringLiteral("连接服务器失败")},
      {"switched off", 0, 0, false, 1, ""},
      {"switched on", 0, 1, true, 0, ""},
      {"not received yet counts as on", 0, -1, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a window without a warning or a captcha from the one before. fake_ is not
    // rebuilt, so its requests are cleared by hand, and the driver is installed again because
    // TearDown removes it.
    TearDown();
    fake_.code_requests.clear();
    CefTestDriver::Install();
    SetUp();
    fake_.captcha_code = c.code;
    fake_.captcha_message = u"连接服务器失败";
    fake_.captcha_enabled = c.enabled;
    AskForCode();
    // The answer about the captcha switch arrives through the event loop, so nothing can be
    // checked before this.
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->CaptchaWindow() != nullptr, c.captcha);
    ASSERT_EQ(fake_.code_requests.size(), c.requests);
    if (c.requests > 0) {
      EXPECT_EQ(fake_.code_requests[0].path, "/v3/sms/vcode/");
      EXPECT_EQ(fake_.code_requests[0].mobile, "13800138000");
      EXPECT_EQ(fake_.code_requests[0].type, "1");
    }
    EXPECT_EQ(window_->GetLoginForm()->Warning()->text(), c.warning);
    if (window_->CaptchaWindow() != nullptr) {
      EXPECT_EQ(window_->CaptchaWindow()->windowModality(), Qt::ApplicationModal);
      EXPECT_EQ(window_->CaptchaWindow()->View()->currentUrl(),
                QUrl(QString(kCaptchaHost) + "/accessory/geetest/"));
    }
  }
}

TEST_F(MainLoginFormTest, CaptchaResultIsKeptAndThenTheCodeRequested) {
  CefTestDriver::Install();
  fake_.captcha_enabled = 1;
  AskForCode();
  QCoreApplication::processEvents();
  VerifyCodeWidget* captcha = window_->CaptchaWindow();
  ASSERT_NE(captcha, nullptr);
  // Asks again while the captcha is open; the same window must stay and no request may slip past
  // it.
  AskForCode();
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->CaptchaWindow(), captcha) << "one captcha at a time";
  EXPECT_TRUE(fake_.code_requests.empty()) << "nothing is requested before the captcha";
  // The page has to be loaded before it can make a native call. Its result is kept word for word,
  // and after it the held-back request goes out.
  CefTestDriver::FinishLoad(captcha->View());
  CefTestDriver::PageCall(captcha->View(), "OnGetJiYanParam", "{\"geetest_challenge\":\"c1\"}");
  EXPECT_EQ(fake_.captcha_results, std::vector<std::string>{"{\"geetest_challenge\":\"c1\"}"});
  ASSERT_EQ(fake_.code_requests.size(), 1u);
  EXPECT_EQ(fake_.code_requests[0].type, "1");
  // Code 0 reports the SMS as sent, and type 1 makes the code row start its count-down.
  fake_.code_requests[0].callback(0, u"", "1");
  ASSERT_TRUE(WaitUntil(
      [&] { return !window_->GetLoginForm()->CodeEdit()->CountDownLabel()->isHidden(); }));
  FlushDeletes();
  EXPECT_EQ(window_->CaptchaWindow(), nullptr) << "the captcha window closed with its result";
}

TEST_F(MainLoginFormTest, CaptchaClosedWithoutAResultRequestsNothing) {
  CefTestDriver::Install();
  fake_.captcha_enabled = 1;
  AskForCode();
  QCoreApplication::processEvents();
  ASSERT_NE(window_->CaptchaWindow(), nullptr);
  window_->CaptchaWindow()->CloseButton()->click();
  FlushDeletes();
  EXPECT_TRUE(fake_.code_requests.empty());
  EXPECT_TRUE(fake_.captcha_results.empty());
  // Closing the captcha must also end the pending request, otherwise this second try would be
  // ignored.
  AskForCode();
  QCoreApplication::processEvents();
  EXPECT_NE(window_->CaptchaWindow(), nullptr) << "the page may ask again";
}

TEST_F(MainLoginFormTest, ClicksWhileACodeRequestRunsSendNothingMore) {
  fake_.captcha_enabled = 0;
  AskForCode();
  // The first request has no answer yet, so this click must be dropped.
  AskForCode();
  QCoreApplication::processEvents();
  ASSERT_EQ(fake_.code_requests.size(), 1u);
  fake_.code_requests[0].callback(103, u"该手机号尚未注册", "1");
  // The message shows that the refusal has been handled; asking earlier could still meet the
  // running request.
  ASSERT_TRUE(WaitUntil([&] { return !window_->GetLoginForm()->Warning()->text().isEmpty(); }));
  AskForCode();
  QCoreApplication::processEvents();
  EXPECT_EQ(fake_.code_requests.size(), 2u) << "after the answer the page may ask again";
}

TEST_F(MainLoginFormTest, WithoutTheBrowserABoxSaysSoAndNothingIsRequested) {
  // The captcha is needed, but no browser driver is installed in this test, which is what leads to
  // the box.
  fake_.captcha_enabled = 1;
  QStringList seen;
  AskForCode();
  // Queued after the captcha switch's answer, so it runs once the box is up.
  QTimer::singleShot(0, [&] {
    if (MsgBox* box = FindOpenMsgBox()) {
      seen << box->TitleLabel()->text() << box->TextLabel()->text() << box->OkButton()->text();
      box->OkButton()->click();
    }
  });
  QCoreApplication::processEvents();
  // If no box was found, seen is still empty and this comparison fails.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("提示"), QStringLiteral("出现问题，请联系客服"),
                               QStringLiteral("知道了")}));
  EXPECT_EQ(window_->CaptchaWindow(), nullptr);
  EXPECT_TRUE(fake_.code_requests.empty());
}

TEST_F(MainLoginFormTest, CodeResultsGoToThePageShownAtTheTime) {
  fake_.captcha_enabled = 0;
  AskForCode();
  QCoreApplication::processEvents();
  ASSERT_EQ(fake_.code_requests.size(), 1u);
  // The page is switched while the request is still open. Its answer must appear on the recovery
  // page now shown and leave the login page's message empty.
  window_->GetLoginForm()->ForgetButton()->click();
  EXPECT_EQ(window_->CurrentPage(), window_->GetForgetPasswdForm());
  fake_.code_requests[0].callback(106, u"验证码已过期，请重新获取", "1");
  ASSERT_TRUE(
      WaitUntil([&] { return !window_->GetForgetPasswdForm()->Warning()->text().isEmpty(); }));
  EXPECT_EQ(window_->GetForgetPasswdForm()->Warning()->text(),
            QStringLiteral("验证码已过期，请重新获取"));
  EXPECT_TRUE(window_->GetLoginForm()->Warning()->text().isEmpty());

  window_->GetForgetPasswdForm()->ReturnButton()->click();
  EXPECT_EQ(window_->CurrentPage(), window_->GetLoginForm());
}

TEST_F(MainLoginFormTest, ReturnSignsInOnlyFromTheLoginPage) {
  LoginForm* page = window_->GetLoginForm();
  page->MobileEditPassword()->Input()->insert("13800138000");
  page->PasswordEdit()->Input()->insert("secret-1");
  window_->SlotSwitchForgetPasswd();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The key is sent to the window, not to a page. The login fields are filled and ready, so only
  // the page shown at the time can make the difference.
  QApplication::sendEvent(window_, &key);
  EXPECT_TRUE(fake_.logins.empty());
  window_->SlotSwitchToLogin();
  QApplication::sendEvent(window_, &key);
  EXPECT_EQ(fake_.logins.size(), 1u);
}

TEST_F(MainLoginFormTest, SignedInOpensTheMainWindowAndKeepsTheProgram) {
  window_->SlotEnterMainWindow();
  // Closing leaves the deletion to a deferred event; after this window_ is null and the registry
  // entry is gone.
  FlushDeletes();
  EXPECT_TRUE(window_.isNull());
  EXPECT_EQ(fake_.entered, 1);
  EXPECT_EQ(main_windows_, 1);
  EXPECT_EQ(quits_, 0);
  EXPECT_EQ(Open(), nullptr) << "the registry no longer lists the closed window";
}

TEST_F(MainLoginFormTest, ClosingBeforeSigningInEndsTheProgram) {
  window_->findChild<QPushButton*>("btn_close_2")->click();
  EXPECT_EQ(fake_.logouts_of_all, 1);
  EXPECT_EQ(quits_, 1);
  // window_ is still valid, as no deferred delete has run since the click. The close button logs
  // everyone out and quits, while a plain close quits without a second logout.
  window_->close();
  EXPECT_EQ(quits_, 2) << "closed another way, the program ends too";
  EXPECT_EQ(fake_.logouts_of_all, 1);
}

}  // namespace
