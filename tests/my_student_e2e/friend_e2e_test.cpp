/*
 * Runs the friend windows and the friend manager against the development service: storing a remark
 * name, sending a greeting and accepting an application. Each test acts through the widgets, waits
 * for the asynchronous reply and then reads through the control interface what the service holds.
 * SetUp resets the demo data before each test, so one test's requests do not change another's
 * counts.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <ctime>

#include "e2e_environment.h"
#include "my_student/friend_manager.h"
#include "my_student/ui/add_friend_form.h"
#include "my_student/ui/friend_apply_item_form_ex.h"
#include "my_student/ui/friend_apply_list_form_ex.h"
#include "my_student/ui/remark_name_form_ex.h"
#include "platform/nim/nim_http.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"

namespace {

class FriendE2eTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterMetaTypes();
    nim_http_init();
    // Set before the session is opened, so that requests from then on can check the service's
    // certificate.
    nim_http_set_ca_file(Service().caFile().c_str());
    ASSERT_TRUE(UseDemoSessionOnResetData());
  }

  static Json::Value FriendState() { return Control().GetJson("/_control/friends/state"); }

  // The waiting count as the friend manager reports it.
  static int WaitingCount() {
    // -1 means no reply yet and -2 a reply with an error code. Either way the caller can tell a
    // failure from a count of 0, and an error ends the wait at once.
    int count = -1;
    auto connection = QObject::connect(FriendManager::GetInstance(),
                                       &FriendManager::SignalGetUnreadEnd,
                                       [&count](int code, std::u16string, int value) {
                                         count = code == 0 ? value : -2;
                                       });
    FriendManager::GetInstance()->GetUnreadCount();
    EXPECT_TRUE(WaitUntil([&count] { return count != -1; }));
    // The lambda writes to the local count, so it must be disconnected before the function
    // returns.
    QObject::disconnect(connection);
    return count;
  }
};

TEST_F(FriendE2eTest, ARemarkNameIsStoredAndTheCallerFollowsIt) {
  // A name with an emoji passes through unchanged, while three typed spaces are reported and
  // stored as an empty name.
  struct Case {
    const char* typed;
    std::u16string reported;
  } const cases[] = {
      {"小雨😀ab", u"小雨😀ab"},
      {"   ", u""},
  };
  for (const Case& c : cases) {
    // Marks that the callback has not run yet. An empty string could not do so, since the blank
    // name reports exactly that.
    std::u16string reported = u"unset";
    RemarkNameFormEx* window = ShowRemarkNameForm(
        "2001", u"林小雨", u"", [&reported](const std::string&, const std::u16string& name) {
          reported = name;
        });
    window->NameEdit()->setText(QString::fromUtf8(c.typed));
    window->OkButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return reported != u"unset"; })) << c.typed;
    EXPECT_EQ(reported, c.reported);
    // The default makes an absent entry for 2001 count as an empty remark.
    EXPECT_EQ(FriendState()["remarks"].get("2001", "").asString(),
              QString::fromStdU16String(c.reported).toStdString());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FriendE2eTest, AGreetingArrivesAsTyped) {
  AddFriendForm* window = ShowAddFriendForm("3101");
  // Left unescaped in a form body, & and = would split the text, + would turn into a space and %
  // would begin an escape.
  window->TextEdit()->setPlainText(QString::fromUtf8("老师好 & a=b+c% 😀\n我是王老师"));
  window->CommitButton()->click();
  ASSERT_TRUE(WaitUntil([] { return FriendState()["requests"].size() == 1; }));
  // The line break is the one thing not kept: the two typed lines arrive joined.
  EXPECT_EQ(FriendState()["requests"][0]["remark"].asString(), "老师好 & a=b+c% 😀我是王老师");
  EXPECT_EQ(FriendState()["requests"][0]["peerId"].asString(), "3101");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FriendE2eTest, ANewApplicationArrivesAndAcceptingItLowersTheCount) {
  // Applications may be waiting already, so the later counts are compared with this one and not
  // with fixed numbers.
  const int before = WaitingCount();
  ASSERT_GE(before, 0);
  const Json::Value applied =
      Control().PostJson("/_control/friends/apply", R"({"accid":"s_zhao_ming","remark":"老师好"})");
  ASSERT_EQ(applied["userId"].asString(), "2002");
  EXPECT_EQ(applied["code"].asInt(), 200) << "the teacher's notice is relayed";
  EXPECT_EQ(WaitingCount(), before + 1);

  // The list gets its clock from this callback, which answers at once with the local time.
  auto* list = new FriendApplyListFormEx(nullptr, [](const FriendApplyListFormEx::TimeCallback& done) {
    done(static_cast<int64_t>(std::time(nullptr)));
  });
  list->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<FriendApplyListFormEx> alive(list);
  // A failed step leaves no list behind to answer later tests' replies.
  struct DeleteLeftover {
    QPointer<FriendApplyListFormEx>& list;
    ~DeleteLeftover() {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // A list that closed by itself was deleted by the line above, which sets the pointer to
      // null, and deleting null does nothing.
      delete list.data();
    }
  } const leftover{alive};
  // Created before Load and the click, so the signal cannot pass before anyone listens.
  SignalWaiter refresh(list, &FriendApplyListFormEx::SignalRefreshUnread);
  // Not shown: a drop-down closes when the window system moves the activation.
  list->Load(1, 10);
  FriendApplyItemFormEx* row = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    // Rows appear only with the reply, so each poll searches afresh for student 2002 among them.
    for (FriendApplyItemFormEx* candidate : list->findChildren<FriendApplyItemFormEx*>()) {
      row = candidate->Info().userId == "2002" ? candidate : row;
    }
    return row != nullptr;
  }));
  EXPECT_EQ(row->Info().name, u"赵明");
  EXPECT_FALSE(row->AcceptButton()->isHidden());
  ASSERT_FALSE(alive.isNull());
  row->AcceptButton()->click();
  ASSERT_TRUE(refresh.Wait()) << FriendState().toStyledString();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Nothing in this test closes the list: it closes itself after the acceptance, and
  // WA_DeleteOnClose then has it deleted.
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(WaitingCount(), before);
}

}  // namespace
