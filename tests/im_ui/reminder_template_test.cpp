/*
 * Drives the reminder window from opening to closing: it shows a fixed template, puts the
 * student's name in front once the profile arrives, and then sends the text, moves it to the input
 * box or just closes. HeldUserCache keeps the profile requests until a test answers them, so
 * replies can come in reverse order or after the window has gone. The cache is installed before a
 * window opens and uninstalled only after the windows are destroyed.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "foundation/literal_text.h"
#include "im/model/user_cache_access.h"
#include "im/ui/input/input_text_edit.h"
#include "im/ui/input/sending_form.h"
#include "im/ui/input/tip_template_form.h"
#include "input_fixture.h"
#include "ui_kit/window_registry.h"

namespace {

// A user cache whose answers the test gives, in any order.
class HeldUserCache : public UserCacheAccess {
public:
  void GetUserInfo(const std::string& accid,
                   const std::function<void(const MemberInfo&)>& answer) override {
    // A multimap keeps several requests for one account side by side, so each of them gets its own
    // answer.
    pending_.emplace(accid, answer);
  }
  void UpdateMuteList(const std::string&, bool) override {}
  void UpdateBlackList(const std::string&, bool) override {}
  void QueryMuteAndBlackLists() override {}

  void Answer(const std::string& accid, const std::u16string& name,
              const std::u16string& remark = u"") {
    MemberInfo info;
    info.accid = accid;
    info.name = name;
    info.remark_name = remark;
    auto range = pending_.equal_range(accid);
    std::vector<std::function<void(const MemberInfo&)>> answers;
    for (auto it = range.first; it != range.second; ++it) {
      answers.push_back(it->second);
    }
    // The entries go before the callbacks run. A callback that asks for the same account again
    // would otherwise have its new request erased unanswered.
    pending_.erase(accid);
    for (const auto& answer : answers) {
      answer(info);
    }
  }

private:
  std::multimap<std::string, std::function<void(const MemberInfo&)>> pending_;
};

class ReminderTemplateTest : public InputFixture {
protected:
  void SetUp() override {
    InputFixture::SetUp();
    UserCacheAccess::Install(&cache_);
    box_.SetSessionInfo(kSession, 0);
  }

  void TearDown() override {
    // The window registry is shared by the whole process, so a window left open here would be
    // found by the next test.
    for (BaseWindow* window :
         WindowRegistry::GetInstance().GetWindowsByClassName(TipTemplateForm::kClassName)) {
      window->close();
    }
    // No event loop runs at this point, so windows waiting for their deferred deletion are
    // destroyed here, while the cache they may have asked is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UserCacheAccess::Install(nullptr);
    InputFixture::TearDown();
  }

  // The class name serves as the window's id as well, so one window at most can be found. The
  // result is null when none is open.
  static TipTemplateForm* Open() {
    return qobject_cast<TipTemplateForm*>(WindowRegistry::GetInstance().GetWindow(
        TipTemplateForm::kClassName, TipTemplateForm::kClassName));
  }

  static QString Template() { return GetLiteralText("im_error_book_update_tip"); }

  static void Click(const char* button) {
    // A failed assertion leaves only this helper; the calling test carries on with its own checks.
    ASSERT_NE(Open(), nullptr);
    auto* found = Open()->findChild<QPushButton*>(button);
    ASSERT_NE(found, nullptr);
    found->click();
    // Carries out the deletion a click may have put off, so that Open() gives null right
    // afterwards if the button closed the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QString Input() const { return box_.findChild<InputTextEdit*>()->toPlainText(); }

  HeldUserCache cache_;
  SendingForm box_;
};

TEST_F(ReminderTemplateTest, TheTemplateGetsTheStudentsShownNameInFront) {
  struct NameCase {
    std::u16string name;
    std::u16string remark;
    QString shown;
  };
  // The name is used while the remark is empty, a remark takes its place, and markup in a name
  // stays as typed.
  const NameCase cases[] = {
      {u"林小雨", u"", QString::fromUtf8("林小雨")},
      {u"林小雨", u"小雨（数学）", QString::fromUtf8("小雨（数学）")},
      {u"<b>赵</b>", u"", QString::fromUtf8("<b>赵</b>")},
  };
  ASSERT_FALSE(Template().isEmpty());
  for (const NameCase& c : cases) {
    // The window stays open from one case to the next, so this call must bring back the bare
    // template and ask for the profile again; the previous answer used up the earlier request.
    ShowTipTemplateForm("stu_name");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Open()->Text(), Template());
    cache_.Answer("stu_name", c.name, c.remark);
    EXPECT_EQ(Open()->Text(), c.shown + Template());
    EXPECT_EQ(Open()->findChild<QLabel*>("lb_text_345")->textFormat(), Qt::PlainText);
  }
}

TEST_F(ReminderTemplateTest, ASecondStudentReloadsTheOneWindowAndALateReplyForTheFirstIsIgnored) {
  ShowTipTemplateForm("stu_first");
  TipTemplateForm* window = Open();
  ShowTipTemplateForm("stu_second");
  EXPECT_EQ(Open(), window);
  EXPECT_EQ(WindowRegistry::GetInstance().GetWindowsByClassName(TipTemplateForm::kClassName).size(),
            1);
  // The replies come in reverse order: the one for the student now shown is used, and the one for
  // the first student must not overwrite it.
  cache_.Answer("stu_second", u"第二位");
  cache_.Answer("stu_first", u"第一位");
  EXPECT_EQ(window->Text(), QString::fromUtf8("第二位") + Template());
}

TEST_F(ReminderTemplateTest, EditingPutsTheTextIntoTheInputBoxUnsent) {
  ShowTipTemplateForm("stu_edit");
  cache_.Answer("stu_edit", u"王同学");
  Click("btn_552");
  EXPECT_EQ(Input(), QString::fromUtf8("王同学") + Template());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(ReminderTemplateTest, SendingSendsExactlyTheTextShown) {
  ShowTipTemplateForm("stu_send");
  cache_.Answer("stu_send", u"李同学");
  // Copied before the click, because the click destroys the window that holds the text.
  const QString shown = Open()->Text();
  Click("btn_551");
  EXPECT_EQ(Shown(), std::vector<std::string>{"text:" + shown.toStdString()});
  EXPECT_TRUE(Input().isEmpty());
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(ReminderTemplateTest, WithoutAProfileTheTemplateAloneIsSentAndALateOneIsDropped) {
  ShowTipTemplateForm("stu_silent");
  Click("btn_551");
  EXPECT_EQ(Shown(), std::vector<std::string>{"text:" + Template().toStdString()});
  // The window is already destroyed when this reply runs its callback, which must neither touch it
  // nor open another.
  cache_.Answer("stu_silent", u"迟到");
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(ReminderTemplateTest, TheCloseButtonEndsTheWindow) {
  ShowTipTemplateForm("stu_close");
  Click("btn_close_type_1");
  EXPECT_EQ(Open(), nullptr);
  EXPECT_TRUE(Input().isEmpty());
}

}  // namespace
