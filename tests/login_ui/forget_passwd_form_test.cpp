/*
 * Drives the password reset page from typed input to the main-window switch, with FakeSignIn as
 * the core. An accepted reset leads to a log-in with the new password, and only a successful
 * log-in saves the account and asks for the switch. Answers reach the page through the event loop,
 * so tests wait for their effect instead of checking at once. Other tests cover the length check,
 * the voice code row, the code request and an answer that outlives the page.
 */
#include "login/ui/forget_passwd_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "fake_sign_in.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/show_qrcode_box.h"
#include "login/ui/voice_code_row.h"
#include "manual_timer.h"
#include "page_steps.h"
#include "tests/support/wait_until.h"

namespace {

class ForgetPasswdFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    page_ = std::make_unique<ForgetPasswdForm>(nullptr);
    page_->show();
  }
  void TearDown() override { CloseLeftOverWindows(); }
  void Fill(const QString& password, const QString& code = "246810") {
    Type(page_->MobileEdit(), "13800138000");
    Type(page_->CodeEdit(), code);
    Type(page_->PasswordEdit(), password);
  }

  // page_ is declared last and so destroyed first, while the timers and the fake core it uses are
  // still there.
  ManualTimers timers_;
  FakeSignIn fake_;
  std::unique_ptr<ForgetPasswdForm> page_;
};

TEST_F(ForgetPasswdFormTest, PasswordLengthIsCheckedBeforeAnyRequest) {
  struct Case {
    QString password;
    QString code;
    bool sent;
    QString warning;
  };
  // Lengths 5 and 17 lie just outside the allowed 6 to 16, and 6 and 16 are the limits themselves.
  // An empty password gets the length warning as well. An empty code with a good password sends
  // nothing and shows no warning.
  const std::vector<Case> cases = {
      {QString(5, 'a'), "246810", false, QStringLiteral("密码长度为6-16位")},
      {QString(6, 'a'), "246810", true, ""},
      {QString(16, 'a'), "246810", true, ""},
      {QString(17, 'a'), "246810", false, QStringLiteral("密码长度为6-16位")},
      {"", "246810", false, QStringLiteral("密码长度为6-16位")},
      {QString(8, 'a'), "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password.size());
    // Replaces the page so that no text or warning is carried over. The fake is shared by all
    // cases, which is why its list is cleared next.
    SetUp();
    fake_.resets.clear();
    Fill(c.password, c.code);
    // Return is used because a click on a disabled button does nothing, and the button may be
    // disabled in the incomplete cases.
    PressReturn(page_.get());
    EXPECT_EQ(fake_.resets.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(page_->Warning()->text(), c.warning);
  }
}

TEST_F(ForgetPasswdFormTest, AcceptedResetSignsInWithTheNewPassword) {
  Fill("new-pass-1");
  EXPECT_TRUE(page_->LoginButton()->isEnabled());
  page_->LoginButton()->click();
  ASSERT_EQ(fake_.resets.size(), 1u);
  EXPECT_EQ(fake_.resets[0].path, "/password/reset/1");
  EXPECT_EQ(fake_.resets[0].mobile, "13800138000");
  EXPECT_EQ(fake_.resets[0].password, "new-pass-1");
  EXPECT_EQ(fake_.resets[0].vcode, "246810");
  // The button goes off while the request is out. Return is tried next because it does not pass
  // through the button and needs its own guard.
  EXPECT_FALSE(page_->LoginButton()->isEnabled());
  PressReturn(page_.get());
  EXPECT_EQ(fake_.resets.size(), 1u) << "no second reset while one is under way";

  int switches = 0;
  QObject::connect(page_.get(), &ForgetPasswdForm::SignalSwitchMainWindow, [&] { ++switches; });
  // Code 0 is an accepted reset; the page then logs in by password without further input.
  fake_.resets[0].callback(0, u"");
  ASSERT_TRUE(WaitUntil([&] { return fake_.logins.size() == 1u; }));
  EXPECT_EQ(fake_.logins[0].kind, "password");
  EXPECT_EQ(fake_.logins[0].secret, "new-pass-1");
  EXPECT_EQ(fake_.logins[0].country_id, "");

  // The password was changed but the log-in failed: the page shows the message, keeps the typed
  // password and becomes usable again, without switching windows.
  fake_.logins[0].on_failure(501, u"登录失败");
  ASSERT_TRUE(WaitUntil([&] { return page_->LoginButton()->isEnabled(); }));
  EXPECT_EQ(page_->Warning()->text(), QStringLiteral("登录失败"));
  EXPECT_EQ(page_->PasswordEdit()->GetText(), "new-pass-1");
  EXPECT_EQ(switches, 0);

  // The retry goes through the whole path again, so it makes a second reset and not just a second
  // log-in.
  page_->LoginButton()->click();
  fake_.resets[1].callback(0, u"");
  ASSERT_TRUE(WaitUntil([&] { return fake_.logins.size() == 2u; }));
  fake_.logins[1].on_success(0, u"");
  ASSERT_TRUE(WaitUntil([&] { return switches == 1; }));
  // The saved password is the fake core's "secret-1", not the typed "new-pass-1": the page stores
  // what the core reports as signed in.
  EXPECT_EQ(fake_.saved, std::vector<std::string>{"13800138000/secret-1"});
}

TEST_F(ForgetPasswdFormTest, RefusedResetShowsTheServiceMessage) {
  Fill("new-pass-1");
  page_->LoginButton()->click();
  fake_.resets[0].callback(105, u"验证码错误，请重新输入");
  ASSERT_TRUE(WaitUntil([&] { return page_->LoginButton()->isEnabled(); }));
  EXPECT_EQ(page_->Warning()->text(), QStringLiteral("验证码错误，请重新输入"));
  // A refused reset must not go on to a log-in.
  EXPECT_TRUE(fake_.logins.empty());
}

TEST_F(ForgetPasswdFormTest, ResetEmptiesTheRowsAndStopsTheVoiceCountDown) {
  Fill("new-pass-1");
  // Type "2" starts the voice row's countdown and type "1" belongs to the SMS code, so the voice
  // row has to keep counting after both.
  page_->GetVerifyCodeEnd(0, u"", "2");
  page_->GetVerifyCodeEnd(0, u"", "1");
  EXPECT_TRUE(page_->VoiceRow()->IsCounting());
  page_->Reset();
  EXPECT_FALSE(page_->VoiceRow()->IsCounting());
  EXPECT_FALSE(page_->VoiceRow()->VoiceButton()->isHidden());
  EXPECT_TRUE(page_->VoiceRow()->CountDownLabel()->isHidden());
  // The code row's own button must be back too, or no new SMS code could be asked for after the
  // reset.
  EXPECT_FALSE(page_->CodeEdit()->ActionButton()->isHidden());
  EXPECT_TRUE(page_->MobileEdit()->GetText().isEmpty());
  EXPECT_TRUE(page_->PasswordEdit()->GetText().isEmpty());
  EXPECT_FALSE(page_->LoginButton()->isEnabled());
}

TEST_F(ForgetPasswdFormTest, CodeRequestNeedsAMobileNumber) {
  std::vector<std::string> asked;
  QObject::connect(
      page_.get(), &ForgetPasswdForm::SignalGetVerifyCode,
      [&](std::string mobile, std::string type) { asked.push_back(mobile + " " + type); });
  // The number is still empty, so this click only warns.
  page_->VoiceRow()->VoiceButton()->click();
  EXPECT_EQ(page_->Warning()->text(), QStringLiteral("请输入正确的手机号"));
  Type(page_->MobileEdit(), "13800138000");
  page_->VoiceRow()->VoiceButton()->click();
  // A single entry shows that the first click asked for nothing; "2" marks the request as one for
  // a voice code.
  EXPECT_EQ(asked, std::vector<std::string>{"13800138000 2"});
}

TEST_F(ForgetPasswdFormTest, ResetResultAfterThePageIsGoneIsDropped) {
  Fill("new-pass-1");
  page_->LoginButton()->click();
  // Copied out so that the answer can be given after the page has been destroyed.
  LoginResultCallback callback = fake_.resets[0].callback;
  page_.reset();
  callback(0, u"");
  // Lets any queued call run; without this the check below would pass even if a late log-in were
  // still waiting in the queue.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fake_.logins.empty());
}

}  // namespace
