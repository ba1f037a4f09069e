/*
 * Checks which received messages and recent sessions are kept from the chat because they belong to
 * a filtered account. MsgFilterManager is first asked directly, by message and by session list;
 * then SessionManager is fed the same kinds of input to show that its observers see what the
 * filter leaves. Calls into both managers that handle messages or sessions run on the UI-helper
 * thread and are waited for. The filtered accounts stay registered on the shared filter, while
 * handlers belong to one test.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "im/service/manager/msg_filter_manager.h"
#include "im/service/manager/session_manager.h"
#include "im_test_threads.h"

namespace {

constexpr char kSelf[] = "teacher_filter_self";

// The attachment doubles as the label by which a test recognises the message, since Handle records
// nothing else.
nim::IMMessage MessageFrom(const std::string& from, const std::string& attach, int feature = 0) {
  nim::IMMessage message;
  message.from_id = from;
  message.to_accid = "teacher_filter_self";
  message.talk_id = from;
  message.msg_type = nim::kMessageTypeCustom;
  message.msg_attach = attach;
  message.feature = feature;
  return message;
}

class MsgFilterTest : public ::testing::Test {
protected:
  // Inherited by SessionManagerFilterTest and run for that suite too, so the same two accounts are
  // added again when both suites run.
  static void SetUpTestSuite() {
    MsgFilterManager::GetInstance()->AddFilterAccount(kAdminImAccount);
    MsgFilterManager::GetInstance()->AddFilterAccount(kSelf);
  }

  std::vector<std::string> Handled() {
    std::lock_guard<std::mutex> guard(lock_);
    return handled_;
  }
  void Handle(const nim::IMMessage& message) {
    std::lock_guard<std::mutex> guard(lock_);
    handled_.push_back(message.msg_attach);
  }

  MsgFilterManager* filter_ = MsgFilterManager::GetInstance();
  std::mutex lock_;
  std::vector<std::string> handled_;
  ScopedRemovers removers_;
};

TEST_F(MsgFilterTest, FilteredSendersGoToTheHandlersUnlessTheirAttachmentIsForTheChat) {
  removers_ += filter_->RegFilterMsgHandler([this](nim::IMMessage m) { Handle(m); });
  struct Case {
    const char* from;
    std::string attach;
    bool consumed;
    bool handled;
  };
  // For the admin account, a top-level object whose id is the integer 1, 2, 4 or 5 goes on to the
  // chat and skips the handlers. The id 3, a missing id, "2" as text, 2.5, a non-object and broken
  // JSON are all consumed. The row of 50000 nested brackets must end the same way rather than
  // exhaust the parser. The last two senders are not filtered accounts, so their empty attachment
  // does not matter.
  const Case cases[] = {
      {kAdminImAccount, "", true, true},
      {kAdminImAccount, "{\"id\":2,\"data\":{}}", false, false},
      {kAdminImAccount, "{\"id\":1}", false, false},
      {kAdminImAccount, "{\"id\":4}", false, false},
      {kAdminImAccount, "{\"id\":5}", false, false},
      {kAdminImAccount, "{\"id\":3}", true, true},
      {kAdminImAccount, "{}", true, true},
      {kAdminImAccount, "{\"data\":1}", true, true},
      {kAdminImAccount, "{\"id\":\"2\"}", true, true},
      {kAdminImAccount, "{\"id\":2.5}", true, true},
      // Not an object: it does not qualify, whatever "id" its members hold.
      {kAdminImAccount, "[{\"id\":2}]", true, true},
      {kAdminImAccount, "\"{\\\"id\\\":2}\"", true, true},
      {kAdminImAccount, "2", true, true},
      {kAdminImAccount, "{\"id\":", true, true},
      {kAdminImAccount, std::string(50000, '[') + "{\"id\":2}" + std::string(50000, ']'), true,
       true},
      {kSelf, "", true, true},
      {"stu01", "", false, false},
      {"VEXA@VEXA_ADMIN", "", false, false},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, as the nested row is over 100000 long.
    SCOPED_TRACE(c.attach.substr(0, 40) + " from " + c.from);
    // The handled list grows from row to row, so each row is judged by the difference.
    const size_t before = Handled().size();
    bool consumed = false;
    ASSERT_TRUE(RunOnUiHelper(
        [&] { consumed = filter_->FilterReceiveMsg(MessageFrom(c.from, c.attach)); }));
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(Handled().size(), before + (c.handled ? 1 : 0));
  }
}

TEST_F(MsgFilterTest, ACopyFromAnotherClientOfOneselfReachesHandlersAndPassesOn) {
  removers_ += filter_->RegFilterMsgHandler([this](nim::IMMessage m) { Handle(m); });
  removers_ += filter_->RegFilterMsgHandler([this](nim::IMMessage m) { Handle(m); });
  // Starts as true, so that the false expected below can only come from the filter.
  bool consumed = true;
  ASSERT_TRUE(RunOnUiHelper([&] {
    // The sync feature makes the difference: the table above has a plain message from the same
    // account consumed, while this one is handed to both handlers, giving "x" twice, and still
    // passes on.
    consumed = filter_->FilterReceiveMsg(MessageFrom(kSelf, "x", nim::kMessageFeatureSyncMessage));
  }));
  EXPECT_FALSE(consumed);
  EXPECT_EQ(Handled(), (std::vector<std::string>{"x", "x"}));
}

TEST_F(MsgFilterTest, WithoutHandlersAFilteredMessageIsStillConsumed) {
  bool consumed = false;
  ASSERT_TRUE(RunOnUiHelper(
      [&] { consumed = filter_->FilterReceiveMsg(MessageFrom(kAdminImAccount, "")); }));
  EXPECT_TRUE(consumed);
}

TEST_F(MsgFilterTest, RecentSessionsLoseTheFilteredAccountsAndTheirUnreadCounts) {
  nim::SessionDataList list;
  for (const auto& [id, unread] : std::vector<std::pair<std::string, int>>{
           {"stu01", 3}, {kAdminImAccount, 2}, {"stu02", 0}, {kSelf, 4}}) {
    nim::SessionData session;
    session.id = id;
    session.unread_count = unread;
    list.sessions.push_back(session);
  }
  list.count = 4;
  // The sum of the four sessions, 3 + 2 + 0 + 4. Dropping the two filtered accounts takes off 2
  // and 4, which leaves 3.
  list.unread_count = 9;
  int total = 9;
  nim::SessionDataList result;
  // The total is corrected in place, beside the corrected counts in the returned list.
  ASSERT_TRUE(RunOnUiHelper([&] { result = filter_->FilterRecentSessions(total, list); }));
  EXPECT_EQ(total, 3);
  EXPECT_EQ(result.unread_count, 3);
  EXPECT_EQ(result.count, 2);
  ASSERT_EQ(result.sessions.size(), 2u);
  EXPECT_EQ(result.sessions[0].id, "stu01");
  EXPECT_EQ(result.sessions[1].id, "stu02");
  // The 6 unread messages taken out above do not show up in this count.
  EXPECT_EQ(filter_->GetFilteredUnreadCount(), 0);
}

class SessionManagerFilterTest : public MsgFilterTest {
protected:
  nim_comp::SessionManager* sessions_ = nim_comp::SessionManager::GetInstance();
};

TEST_F(SessionManagerFilterTest, ConsumedMessagesAndFilteredSessionsReachNoObserver) {
  std::vector<std::string> single;
  std::vector<size_t> batches;
  std::vector<std::string> changed;
  removers_ +=
      sessions_->RegReceiveMsgCb([&](const nim::IMMessage& m) { single.push_back(m.from_id); });
  removers_ += sessions_->RegReceiveMsgsCb(
      [&](const std::vector<nim::IMMessage>& list) { batches.push_back(list.size()); });
  removers_ += sessions_->RegSessionChangedCb(
      [&](int, const nim::SessionData& session, int) { changed.push_back(session.id); });
  // The observers write to plain local vectors without a lock; that works because they run inside
  // this call, which is waited for before the vectors are read.
  ASSERT_TRUE(RunOnUiHelper([&] {
    sessions_->OnReceiveMsg(MessageFrom(kAdminImAccount, ""));
    sessions_->OnReceiveMsg(MessageFrom("stu01", ""));
    sessions_->OnReceiveMsgs({MessageFrom(kAdminImAccount, ""), MessageFrom(kSelf, "")});
    sessions_->OnReceiveMsgs(
        {MessageFrom("stu01", ""), MessageFrom(kAdminImAccount, "{\"id\":2}")});
    nim::SessionData session;
    session.id = kAdminImAccount;
    sessions_->OnSessionChanged(200, session, 5);
    session.id = "stu01";
    sessions_->OnSessionChanged(200, session, 5);
  }));
  EXPECT_EQ(single, std::vector<std::string>{"stu01"});
  // Both messages of the first batch are consumed, yet the observer is still called, with an empty
  // list. In the second batch stu01 is not filtered and the admin message has id 2, so both
  // remain.
  EXPECT_EQ(batches, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(changed, std::vector<std::string>{"stu01"});
}

}  // namespace
