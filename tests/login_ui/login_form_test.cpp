/*
 * Drives a login page through its widgets and checks what reaches a fake sign-in service, which
 * message is shown and which controls are enabled. Each test gets a fresh page whose count-downs
 * run on hand-stepped timers. Text goes in through Type, a click or PressReturn starts the
 * sign-in, and the fake records the request with its callbacks. The test then plays the server by
 * calling on_success or on_failure and reads the page again. Tests that change the fake's saved
 * data or loop over cases call Make again, because the page already built would not start from the
 * new state.
 */
#include "login/ui/login_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "fake_sign_in.h"
#include "login/ui/area_code_picker.h"
#include "login/ui/country_list_widget.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/show_qrcode_box.h"
#include "login/ui/voice_code_row.h"
#include "manual_timer.h"
#include "page_steps.h"
#include "tests/support/wait_until.h"
#include "ui_kit/s_toast.h"

namespace {

// Member order matters: timers_ and fake_ are constructed before SetUp builds the page and
// destroyed after page_, so the page can use both for its whole life.
class LoginFormTest : public ::testing::Test {
protected:
  void SetUp() override { Make(); }
  void TearDown() override { CloseLeftOverWindows(); }
  // May be called repeatedly. The new page is built before the assignment destroys the old one, so
  // for a moment both exist.
  void Make() {
    page_ = std::make_unique<LoginForm>(nullptr);
    page_->show();
  }
  // The mobile goes first because a change to it empties the password; in the other order the
  // password would be lost.
  void FillPasswordTab() {
    Type(page_->MobileEditPassword(), "13800138000");
    Type(page_->PasswordEdit(), "secret-1");
  }

  ManualTimers timers_;
  FakeSignIn fake_;
  std::unique_ptr<LoginForm> page_;
};

TEST_F(LoginFormTest, SavedAccountFillsBothTabsAndEnablesLogin) {
  fake_.saved_account = "13800138000";
  fake_.saved_password = "secret-1";
  // SetUp built its page before the account was put into the fake, so a second page is needed to
  // pick it up.
  Make();
  // The checked button is the signal that the saved account has arrived; the fields are read only
  // after it.
  ASSERT_TRUE(WaitUntil([&] { return page_->RememberButton()->isChecked(); }));
  EXPECT_EQ(page_->MobileEditPassword()->GetText(), "13800138000");
  EXPECT_EQ(page_->MobileEditCode()->GetText(), "13800138000");
  EXPECT_EQ(page_->PasswordEdit()->GetText(), "secret-1") << "filled after the account";
  EXPECT_TRUE(page_->LoginButton()->isEnabled());
}

TEST_F(LoginFormTest, NoSavedAccountLeavesTheFormEmpty) {
  EXPECT_FALSE(page_->RememberButton()->isChecked());
  EXPECT_TRUE(page_->MobileEditPassword()->GetText().isEmpty());
  EXPECT_FALSE(page_->LoginButton()->isEnabled());
}

TEST_F(LoginFormTest, LoginButtonFollowsTheFieldsOfTheShownTab) {
  struct Case {
    const char* name;
    bool code_tab;
    QString mobile;
    QString secret;
    bool enabled;
  };
  // Three digits are enough to enable the button, so the rule tested is that both fields of the
  // shown tab hold text, not that the number is complete.
  const std::vector<Case> cases = {
      {"password tab filled", false, "138", "pw", true},
      {"password tab without password", false, "138", "", false},
      {"password tab without mobile", false, "", "pw", false},
      {"code tab filled", true, "138", "1234", true},
      {"code tab without code", true, "138", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    (c.code_tab ? page_->CodeTab() : page_->PasswordTab())->click();
    // Mobile before secret again, since the reverse order would empty the password just typed.
    Type(c.code_tab ? page_->MobileEditCode() : page_->MobileEditPassword(), c.mobile);
    Type(c.code_tab ? page_->CodeEdit() : page_->PasswordEdit(), c.secret);
    EXPECT_EQ(page_->LoginButton()->isEnabled(), c.enabled);
  }
}

TEST_F(LoginFormTest, EditingTheMobileEmptiesThePasswordAndTabsReevaluate) {
  FillPasswordTab();
  // Typing in FillPasswordTab may already have raised the counter, so the check compares with this
  // value instead of with zero.
  const int logouts = fake_.logouts;
  Type(page_->MobileEditPassword(), "13900139000");
  EXPECT_TRUE(page_->PasswordEdit()->GetText().isEmpty());
  EXPECT_GT(fake_.logouts, logouts) << "a text change logs the previous account's vendors out";
  Type(page_->PasswordEdit(), "pw");
  // Set by hand, so that the switch of tabs is what has to remove it.
  page_->Warning()->setText("old");
  page_->CodeTab()->click();
  EXPECT_FALSE(page_->IsPasswordTabShown());
  // No code has been typed, so the filled password tab must not keep the button enabled here.
  // Going back enables it without retyping, as that tab kept its texts.
  EXPECT_FALSE(page_->LoginButton()->isEnabled());
  EXPECT_TRUE(page_->Warning()->text().isEmpty());
  page_->PasswordTab()->click();
  EXPECT_TRUE(page_->LoginButton()->isEnabled());
}

TEST_F(LoginFormTest, OneSignInAtATimeAndAFailureShowsItsMessage) {
  FillPasswordTab();
  page_->LoginButton()->click();
  ASSERT_EQ(fake_.logins.size(), 1u);
  EXPECT_EQ(fake_.logins[0].kind, "password");
  EXPECT_EQ(fake_.logins[0].mobile, "13800138000");
  EXPECT_EQ(fake_.logins[0].secret, "secret-1");
  // No area code was picked, so the id stays empty; picking one fills it, as the area code test
  // shows with 852.
  EXPECT_EQ(fake_.logins[0].country_id, "");
  EXPECT_FALSE(page_->LoginButton()->isEnabled());
  EXPECT_FALSE(page_->PasswordEdit()->isEnabled());
  EXPECT_FALSE(page_->CodeTab()->isEnabled());

  // Neither of these two ways goes through the disabled button, so the page itself has to refuse a
  // second sign-in.
  PressReturn(page_.get());
  page_->SlotLogin();
  EXPECT_EQ(fake_.logins.size(), 1u) << "no second request while one is under way";

  fake_.logins[0].on_failure(104, u"密码错误，请重新输入");
  ASSERT_TRUE(WaitUntil([&] { return page_->LoginButton()->isEnabled(); }));
  EXPECT_EQ(page_->Warning()->text(), QStringLiteral("密码错误，请重新输入"));
  EXPECT_TRUE(page_->PasswordEdit()->isEnabled());
  EXPECT_EQ(page_->PasswordEdit()->GetText(), "secret-1") << "the fields keep their texts";
  // One inserted character is used here instead of Type, which would first clear the field and
  // lose the text the page had kept.
  page_->PasswordEdit()->Input()->insert("2");
  EXPECT_TRUE(page_->Warning()->text().isEmpty()) << "a keystroke empties the message";
}

// Disabled for the sign-in, the rows lost the keyboard: after a refusal the
// typing goes to the code or password again, not nowhere.
TEST_F(LoginFormTest, AFailedSignInGivesTheKeyboardBackToTheCodeOrPassword) {
  struct Case {
    const char* name;
    bool code_tab;
  };
  for (const Case& c : {Case{"code", true}, Case{"password", false}}) {
    Make();
    // Qt gives keyboard focus only within the active window; without this the hasFocus checks
    // could not hold.
    QApplication::setActiveWindow(page_.get());
    LoginLineEdit* secret = c.code_tab ? page_->CodeEdit() : page_->PasswordEdit();
    if (c.code_tab) {
      page_->CodeTab()->click();
      Type(page_->MobileEditCode(), "13800138000");
    } else {
      Type(page_->MobileEditPassword(), "13800138000");
    }
    Type(secret, "135790");
    secret->Input()->setFocus();
    ASSERT_TRUE(secret->Input()->hasFocus()) << c.name;
    PressReturn(page_.get());
    ASSERT_EQ(fake_.logins.size(), 1u) << c.name;
    // Qt takes the focus from a widget when it is disabled, so the page must put it back once the
    // answer is in.
    EXPECT_FALSE(secret->Input()->hasFocus()) << c.name;

    fake_.logins[0].on_failure(105, u"验证码错误");
    ASSERT_TRUE(WaitUntil([&] { return page_->LoginButton()->isEnabled(); })) << c.name;
    EXPECT_TRUE(secret->Input()->hasFocus()) << c.name;
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    ASSERT_NE(QApplication::focusWidget(), nullptr) << c.name;
    // The key goes to whichever widget has the focus, as real typing would. 135790 becoming
    // 1357902 also shows that the cursor stayed at the end and the old text was not selected.
    QApplication::sendEvent(QApplication::focusWidget(), &two);
    EXPECT_EQ(secret->GetText(), "1357902") << c.name;
    // The fake outlives the page, so without this the next case would count two logins.
    fake_.logins.clear();
  }
}

TEST_F(LoginFormTest, ReturnWithAnEmptyFieldStartsNothing) {
  Type(page_->MobileEditPassword(), "13800138000");
  // The key is sent to the page and so gets past the disabled button. The empty password must stop
  // the sign-in before any row is disabled.
  PressReturn(page_.get());
  EXPECT_TRUE(fake_.logins.empty());
  EXPECT_TRUE(page_->MobileEditPassword()->isEnabled());
  EXPECT_TRUE(page_->CodeTab()->isEnabled());
  EXPECT_TRUE(page_->Warning()->text().isEmpty());
}

TEST_F(LoginFormTest, CodeSignInUsesTheCodeTab) {
  page_->CodeTab()->click();
  Type(page_->MobileEditCode(), "13800138000");
  Type(page_->CodeEdit(), "246810");
  PressReturn(page_.get());
  ASSERT_EQ(fake_.logins.size(), 1u);
  EXPECT_EQ(fake_.logins[0].kind, "code");
  EXPECT_EQ(fake_.logins[0].secret, "246810");
}

TEST_F(LoginFormTest, SuccessSavesOrForgetsTheAccountAndLeadsOn) {
  struct Case {
    const char* name;
    bool remember;
    bool completed;
    std::string signed_in_password;
    std::vector<std::string> saved;
    bool main_window;
  };
  // An entry of saved reads account/password. A lone slash means both were written empty, which
  // forgets the account. The second case saves nothing although secret-1 was typed: what counts is
  // the password the service has on record after the sign-in.
  const std::vector<Case> cases = {
      {"remembered", true, true, "secret-1", {"13800138000/secret-1"}, true},
      {"remembered without a password on record", true, true, "", {}, true},
      {"not remembered", false, true, "secret-1", {"/"}, true},
      {"profile not complete", false, false, "secret-1", {"/"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.saved.clear();
    fake_.logins.clear();
    fake_.completed = c.completed;
    fake_.signed_in_password = c.signed_in_password;
    Make();
    int switches = 0;
    QObject::connect(page_.get(), &LoginForm::SignalSwitchMainWindow, [&] { ++switches; });
    page_->RememberButton()->setChecked(c.remember);
    FillPasswordTab();
    page_->LoginButton()->click();
    ASSERT_EQ(fake_.logins.size(), 1u);
    fake_.logins[0].on_success(0, u"");
    ASSERT_TRUE(WaitUntil([&] { return page_->LoginButton()->isEnabled(); }));
    EXPECT_EQ(fake_.saved, c.saved);
    EXPECT_EQ(switches, c.main_window ? 1 : 0);
    ShowQrcodeBox* box = GetShowQrcodeBox();
    EXPECT_EQ(box != nullptr, !c.main_window);
    if (box != nullptr) {
      EXPECT_EQ(box->TopText()->text(),
                QStringLiteral("您还未成为老师，请使用维克萨乐APP完善资料"));
      Type(page_->PasswordEdit(), "x");
      // A closed box is deleted through a deferred delete event, which has to be delivered before
      // the lookup can come back empty.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(GetShowQrcodeBox(), nullptr) << "typing closes the box";
    }
  }
}

TEST_F(LoginFormTest, ResultsAfterThePageIsGoneAreDropped) {
  FillPasswordTab();
  page_->LoginButton()->click();
  ASSERT_EQ(fake_.logins.size(), 1u);
  // The callbacks live on in the fake after the page is destroyed, so calling them must not reach
  // the page or save an account.
  page_.reset();
  fake_.logins[0].on_success(0, u"");
  fake_.logins[0].on_failure(1, u"x");
  // Gives anything the callbacks queued a chance to run before the check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fake_.saved.empty());
}

TEST_F(LoginFormTest, CodeRequestsNeedAMobileAndStartTheirCountDowns) {
  std::vector<std::string> asked;
  QObject::connect(
      page_.get(), &LoginForm::SignalGetVerifyCode,
      [&](std::string mobile, std::string type) { asked.push_back(mobile + " " + type); });
  // The password tab is still shown; click works on a hidden button as long as it is enabled.
  page_->CodeEdit()->ActionButton()->click();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(page_->Warning()->text(), QStringLiteral("请输入正确的手机号"));

  Type(page_->MobileEditCode(), "13800138000");
  page_->CodeEdit()->ActionButton()->click();
  page_->VoiceRow()->VoiceButton()->click();
  // The second word is the request type: 1 comes from the code row, 2 from the voice row.
  // GetVerifyCodeEnd takes the same value to pick the row whose count-down starts.
  EXPECT_EQ(asked, (std::vector<std::string>{"13800138000 1", "13800138000 2"}));

  // A refused request starts no count-down, so the user can ask again at once.
  page_->GetVerifyCodeEnd(401, u"图形验证未通过", "1");
  EXPECT_EQ(page_->Warning()->text(), QStringLiteral("图形验证未通过"));
  EXPECT_TRUE(page_->CodeEdit()->CountDownLabel()->isHidden());

  page_->GetVerifyCodeEnd(0, u"", "1");
  EXPECT_TRUE(page_->Warning()->text().isEmpty());
  EXPECT_FALSE(page_->CodeEdit()->CountDownLabel()->isHidden());
  EXPECT_FALSE(page_->VoiceRow()->IsCounting());

  page_->GetVerifyCodeEnd(0, u"", "2");
  ASSERT_TRUE(page_->VoiceRow()->IsCounting());
  // Last returns the newest timer made, so this relies on the voice row's timer being the latest.
  ManualTimer* voice = timers_.Last();
  voice->Tick();
  page_->GetVerifyCodeEnd(0, u"", "2");
  EXPECT_EQ(page_->VoiceRow()->CountDownLabel()->text(), QStringLiteral("59秒后重新获取"))
      << "a second result does not restart the count-down";
  EXPECT_TRUE(page_->VoiceRow()->VoiceButton()->isHidden());
  // One tick has passed and 59 more make 60, which ends the count and brings the button back. Had
  // the second result restarted it, one second would be left.
  for (int i = 0; i < 59; ++i) {
    voice->Tick();
  }
  EXPECT_FALSE(page_->VoiceRow()->IsCounting());
  EXPECT_FALSE(page_->VoiceRow()->VoiceButton()->isHidden());
}

TEST_F(LoginFormTest, AreaCodesWaitForTheListThenServeBothTabs) {
  // The fake has no countries yet, so the click gives a toast and the list stays closed.
  page_->MobileEditPassword()->AreaCodeButton()->click();
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(),
            QStringLiteral("国家和地区列表加载中，请稍后再试"));
  CountryListWidget* list = page_->AreaCodes()->List();
  EXPECT_FALSE(list->isVisible());

  fake_.countries = {{8, {{8, "852", u"中国香港", "852"}}}};
  page_->MobileEditCode()->AreaCodeButton()->click();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->width(), page_->MobileEditCode()->width() + 12);
  // The single country is chosen through row 1, not row 0. It was opened from the code tab, yet
  // both tabs must take the new code.
  list->List()->setCurrentRow(1);
  EXPECT_EQ(page_->MobileEditPassword()->AreaCodeButton()->text(), "+852");
  EXPECT_EQ(page_->MobileEditCode()->AreaCodeButton()->text(), "+852");

  FillPasswordTab();
  page_->LoginButton()->click();
  ASSERT_EQ(fake_.logins.size(), 1u);
  EXPECT_EQ(fake_.logins[0].country_id, "852");
}

TEST_F(LoginFormTest, RegisterShowsTheQrBox) {
  page_->RegisterButton()->click();
  // The box is not owned by the test; TearDown closes it so that the next test does not find it.
  ShowQrcodeBox* box = GetShowQrcodeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->TopText()->text(), QStringLiteral("电脑端暂不支持注册，请使用维克萨乐APP注册"));
}

}  // namespace
