/*
 * Checks one input row by itself in its different kinds: which text it accepts, which buttons it
 * shows, how it counts down and how its look follows focus and disabling. Text is put into the
 * inner line edit by paste or insert, so the row's validator and length limit both apply. The
 * count-down tests install manual timers before the row exists and step them one period at a time.
 * Looks are read from the object names of the row's parts.
 */
#include "login/ui/login_line_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "manual_timer.h"
#include "tests/support/wait_until.h"

namespace {

// What a row accepts: typing or pasting a text leaves the input with the result.
TEST(LoginLineEditTest, EachKindAcceptsOnlyItsText) {
  struct Case {
    LoginEditType type;
    const char* name;
    QString typed;
    QString kept;
  };
  const QString twenty_digits(20, '1');
  // Two different outcomes are covered. A character that is not allowed rejects the whole text, so
  // 138abc leaves nothing, not 138. A text that is merely too long is cut, so 21 digits leave the
  // first 20 and seven name characters leave six.
  const std::vector<Case> cases = {
      {EDIT_MOBILE, "digits", "13800138000", "13800138000"},
      {EDIT_MOBILE, "letters", "138abc", ""},
      {EDIT_MOBILE, "a blank", "138 0013", ""},
      {EDIT_MOBILE, "a 21st digit", twenty_digits + "2", twenty_digits},
      {EDIT_PASSWD, "blanks are a password's", "pass word", "pass word"},
      {EDIT_PASSWD, "a control character", "pass\tword", ""},
      {EDIT_PASSWD, "a line feed", "secret\n", ""},
      {EDIT_PASSWD, "a 21st character", QString(21, 'p'), QString(20, 'p')},
      {EDIT_NAME, "a 7th character", QStringLiteral("一二三四五六七"),
       QStringLiteral("一二三四五六")},
      {EDIT_CODE, "a code", "123456", "123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginLineEdit row(c.type, nullptr);
    row.Input()->setFocus();
    // Pasting is tested as well as inserting, so that neither way gets round the row's limits.
    QApplication::clipboard()->setText(c.typed);
    row.Input()->paste();
    EXPECT_EQ(row.GetText(), c.kept) << "pasted";
    // Without this the insert would add to the pasted text and the result would no longer show
    // what the row made of the text alone.
    row.Input()->clear();
    row.Input()->insert(c.typed);
    EXPECT_EQ(row.GetText(), c.kept) << "typed";
  }
}

TEST(LoginLineEditTest, KindsShowTheirButtonsAndPlaceholders) {
  LoginLineEdit mobile(EDIT_MOBILE, nullptr);
  LoginLineEdit code(EDIT_CODE, nullptr);
  LoginLineEdit password(EDIT_PASSWD, nullptr);
  LoginLineEdit province(EDIT_PROVINCE, nullptr);
  for (QWidget* row : {static_cast<QWidget*>(&mobile), static_cast<QWidget*>(&code),
                       static_cast<QWidget*>(&password)}) {
    // isVisible is true only for widgets in a shown window, so the visibility checks below need
    // this. The province row is left hidden, as only its read-only state is checked.
    row->show();
    EXPECT_FALSE(static_cast<LoginLineEdit*>(row)->Input()->placeholderText().isEmpty());
  }
  EXPECT_TRUE(mobile.AreaCodeButton()->isVisible());
  EXPECT_EQ(mobile.AreaCodeButton()->text(), "+86");
  EXPECT_FALSE(mobile.ActionButton()->isVisible());
  EXPECT_TRUE(code.ActionButton()->isVisible());
  EXPECT_EQ(code.ActionButton()->text(), QStringLiteral("获取验证码"));
  EXPECT_EQ(password.Input()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(province.Input()->isReadOnly());

  mobile.SetAreaCode("+852");
  EXPECT_EQ(mobile.AreaCodeButton()->text(), "+852");
  int area_clicks = 0;
  QObject::connect(&mobile, &LoginLineEdit::SignalBtnActionLeftClicked, [&] { ++area_clicks; });
  mobile.AreaCodeButton()->click();
  EXPECT_EQ(area_clicks, 1);
}

TEST(LoginLineEditTest, PasswordToggleShowsTheTextAndResetHidesItAgain) {
  LoginLineEdit password(EDIT_PASSWD, nullptr);
  password.SetTextAndData(u"secret", QVariant(7));
  password.ActionButton()->click();
  EXPECT_EQ(password.Input()->echoMode(), QLineEdit::Normal);
  password.ActionButton()->click();
  EXPECT_EQ(password.Input()->echoMode(), QLineEdit::Password);
  // A third click leaves the password readable, so that Reset has something to undo. Reset must
  // hide it, uncheck the button and drop both the text and the attached value 7.
  password.ActionButton()->click();
  password.Reset();
  EXPECT_EQ(password.Input()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(password.ActionButton()->isChecked());
  EXPECT_TRUE(password.GetText().isEmpty());
  EXPECT_FALSE(password.Data().isValid());
}

// timers_ comes before code_ so that the manual timers are in place when the row is constructed;
// the row is also destroyed first.
class CodeCountDownTest : public ::testing::Test {
protected:
  ManualTimers timers_;
  LoginLineEdit code_{EDIT_CODE, nullptr};
  void SetUp() override { code_.show(); }
};

TEST_F(CodeCountDownTest, CountsSixtyDownToOneThenShowsTheButton) {
  code_.StartCountDown();
  ASSERT_NE(timers_.Last(), nullptr);
  EXPECT_EQ(timers_.Last()->DelayMs(), 1000);
  EXPECT_FALSE(code_.ActionButton()->isVisible());
  // The label is read before each tick: 60 shows before any time has passed, 1 after 59 ticks, and
  // the sixtieth tick brings the button back and stops the timer.
  for (int left = 60; left >= 1; --left) {
    ASSERT_TRUE(code_.CountDownLabel()->isVisible()) << left;
    ASSERT_EQ(code_.CountDownLabel()->text(),
              QString::number(left) + QStringLiteral("秒后重新获取"));
    timers_.Last()->Tick();
  }
  EXPECT_FALSE(code_.CountDownLabel()->isVisible());
  EXPECT_TRUE(code_.ActionButton()->isVisible());
  EXPECT_FALSE(timers_.Last()->IsActive());
}

TEST_F(CodeCountDownTest, ARunningCountDownIsNotRestartedAndResetStopsIt) {
  code_.StartCountDown();
  for (int i = 0; i < 5; ++i) {
    timers_.Last()->Tick();
  }
  // Five ticks have brought the count from 60 to 55. A restart would show 60 again.
  code_.StartCountDown();
  EXPECT_EQ(code_.CountDownLabel()->text(), QStringLiteral("55秒后重新获取"));

  code_.SetTextAndData(u"1234", QVariant());
  code_.Reset();
  EXPECT_FALSE(timers_.Last()->IsActive());
  EXPECT_TRUE(code_.ActionButton()->isVisible());
  EXPECT_FALSE(code_.CountDownLabel()->isVisible());
  EXPECT_TRUE(code_.GetText().isEmpty());
  // After Reset the count begins anew at 60 instead of going on from 55.
  code_.StartCountDown();
  EXPECT_EQ(code_.CountDownLabel()->text(), QStringLiteral("60秒后重新获取"));
}

TEST(LoginLineEditTest, FocusGoesToTheInputWithTheCheckedLook) {
  QWidget window;
  LoginLineEdit first(EDIT_MOBILE, &window);
  LoginLineEdit second(EDIT_PASSWD, &window);
  window.show();
  window.activateWindow();
  // Focus can be given only within the active window, and activation may take a while, so the test
  // waits for it.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &window; }));
  // The focus is given to the row as a whole, which must hand it on to its inner input.
  first.setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(first.Input()->hasFocus());
  EXPECT_EQ(first.Frame()->objectName(), "fr_login_edit_checked");
  EXPECT_EQ(first.Icon()->objectName(), "lb_icon_mobile_checked");
  // Nothing is called on the first row here; losing the focus alone must give it back its plain
  // look.
  second.Input()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(first.Frame()->objectName(), "fr_login_edit");
  EXPECT_EQ(first.Icon()->objectName(), "lb_icon_mobile");
  EXPECT_EQ(second.Frame()->objectName(), "fr_login_edit_checked");
}

TEST(LoginLineEditTest, DisabledRowTakesTheDisabledLook) {
  LoginLineEdit row(EDIT_MOBILE, nullptr);
  // One call changes both the enabled state and the object name, and the opposite call must undo
  // both.
  row.SetInputDisabled(true);
  EXPECT_FALSE(row.isEnabled());
  EXPECT_EQ(row.Input()->objectName(), "le_login_edit_disabled");
  row.SetInputDisabled(false);
  EXPECT_TRUE(row.isEnabled());
  EXPECT_EQ(row.Input()->objectName(), "le_login_edit");
}

}  // namespace
