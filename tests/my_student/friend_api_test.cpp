/*
 * Follows friend requests from the API functions through the reply readers to the signals and
 * pop-ups of FriendManager. A RequestRecorder takes the place of the network: it keeps what was
 * sent, and the test answers by index or answers the newest request. Replies may reach their
 * receiver only after the event loop has run, so the tests wait on signals or conditions before
 * checking results. FriendManager is shared between tests, which is why connections to it must not
 * outlive the locals they capture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QThread>
#include <functional>

#include "my_student/api/api_friend.h"
#include "my_student/api/api_remark_name.h"
#include "my_student/api/friend_replies.h"
#include "my_student/friend_accounts.h"
#include "my_student/friend_manager.h"
#include "service/api_caller.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_json.h"
#include "tests/support/wait_until.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

using Method = ApiRequest::Method;
using namespace FriendReplies;

// One API call with the request it must produce. The params hold the raw values, and wire holds
// the same values after percent-encoding.
struct FriendRequestCase {
  const char* name;
  // Deferred in a function so that the request goes out when the loop reaches the case, not while
  // the table is being built.
  std::function<void()> send;
  Method method;
  std::string path;
  ApiParams params;
  // What the form body or query carries on the wire.
  std::string wire;
};

// Ids are encoded as a single path segment: the slashes in "1/../../x?y=1#" become %2F, and ? and
// # become %3F and %23, so an id cannot change the route or start a query. An empty id still
// sends, leaving just "-0" at the end of the path.
TEST(FriendRequests, EachSendsItsMethodPathAndEncodedValues) {
  RequestRecorder recorder;
  const FriendRequestCase cases[] = {
      {"add",
       [] { ApiAddFriend("2001", u"老师好 & a=b+c%", {}); },
       Method::kPost,
       "/relation/add/my_stu",
       {{"peerId", "2001"}, {"peerType", "0"}, {"remark", "老师好 & a=b+c%"}},
       "peerId=2001&peerType=0&remark=%E8%80%81%E5%B8%88%E5%A5%BD%20%26%20a%3Db%2Bc%25"},
      {"add emoji",
       [] { ApiAddFriend("7", u"hi\U0001F600", {}); },
       Method::kPost,
       "/relation/add/my_stu",
       {{"peerId", "7"}, {"peerType", "0"}, {"remark", "hi\U0001F600"}},
       "peerId=7&peerType=0&remark=hi%F0%9F%98%80"},
      {"accept",
       [] { ApiAcceptFriendApply("2001", {}); },
       Method::kPost,
       "/relation/accept/friend/2001-0",
       {},
       ""},
      {"accept steering id",
       [] { ApiAcceptFriendApply("1/../../x?y=1#", {}); },
       Method::kPost,
       "/relation/accept/friend/1%2F..%2F..%2Fx%3Fy%3D1%23-0",
       {},
       ""},
      {"accept empty id",
       [] { ApiAcceptFriendApply("", {}); },
       Method::kPost,
       "/relation/accept/friend/-0",
       {},
       ""},
      {"reject",
       [] { ApiRejectFriendApply("a b", {}); },
       Method::kPost,
       "/relation/delete/friend/a%20b-0",
       {},
       ""},
      {"list",
       [] { ApiGetFriendApplyList(2, 10, {}); },
       Method::kGet,
       "/relation/getRelationApplyList/0",
       {{"page", "2"}, {"pageSize", "10"}},
       "page=2&pageSize=10"},
      {"count",
       [] { ApiGetFriendApplyCount({}); },
       Method::kGet,
       "/relation/appending/cnt",
       {},
       ""},
      {"remark",
       [] { ApiSetRemarkName("2001", u" 小 雨&", {}); },
       Method::kPost,
       "/v3/relation/p/remark-student-name/2001",
       {{"remarkName", " 小 雨&"}},
       "remarkName=%20%E5%B0%8F%20%E9%9B%A8%26"},
      {"remark cleared",
       [] { ApiSetRemarkName("2001", u"", {}); },
       Method::kPost,
       "/v3/relation/p/remark-student-name/2001",
       {{"remarkName", ""}},
       "remarkName="},
  };
  // The count must grow by exactly one per call; this also guarantees that Last() is the request
  // of the current case.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    c.send();
    ASSERT_EQ(recorder.Count(), i + 1) << c.name;
    const ApiRequest request = recorder.Last().request;
    EXPECT_EQ(request.method, c.method) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    EXPECT_EQ(request.params, c.params) << c.name;
    EXPECT_FALSE(request.urlEncode) << c.name;
    // Encoding happens while the body is built from the raw params, so a space comes out as %20
    // and a plus sign as %2B.
    EXPECT_EQ(ApiCaller::BuildFormBody(request.params), c.wire) << c.name;
  }
}

// Refusal reaches the callback with code -1 before ApiSetRemarkName returns, so the tally is read
// without waiting. The four ids cover empty, a path, an inner space and letters.
TEST(FriendRequests, RemarkForAStudentIdThatIsNoNumberIsRefusedUnsent) {
  RequestRecorder recorder;
  int refused = 0;
  for (const std::string id : {"", "2001/../x", "20 01", "abc"}) {
    ApiSetRemarkName(id, u"小雨", [&refused](int code, const std::u16string&) {
      refused += code == -1 ? 1 : 0;
    });
  }
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(refused, 4);
}

// Ids and times are accepted as number or text: 2001 becomes "2001" and "1700000000" becomes a
// number. Absent fields keep empty or zero values, and the bare 7 still takes up a row, with an
// empty id, so positions match the reply.
TEST(FriendReplies, ApplicationsKeepOrderAndReadNumbersSentAsText) {
  const ApiResult result = RequestRecorder::Success(TestJson(R"([
    {"accid":"s_lin","userId":2001,"name":"林小雨","portraitUrl":"https://p/1.png",
     "province":"浙江","grade":"初二","remark":"老师好\n我是小雨","status":"applying",
     "gmtModify":"1700000000"},
    {"userId":"2002","status":"normal","gmtModify":1600000000},
    {"userId":"2003"},
    7])"));
  const NewFriendsInfoVec list = ReadFriendApplyList(result);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].userId, "2001");
  EXPECT_EQ(list[0].name, u"林小雨");
  EXPECT_EQ(list[0].remark, u"老师好\n我是小雨");
  EXPECT_EQ(list[0].gmtModify, 1700000000);
  EXPECT_EQ(list[1].gmtModify, 1600000000);
  EXPECT_EQ(list[1].status, "normal");
  EXPECT_EQ(list[2].status, "");
  EXPECT_EQ(list[2].reserved, 0);
  EXPECT_EQ(list[3].userId, "");
}

// Both readers get the same reply, and the shape of its data decides the outcome, not the code: a
// 500 carrying one row still gives one row. An object gives no rows, an array gives a count of 0,
// and a count that is negative or not numeric is read as 0.
TEST(FriendReplies, ListAndCountReadTheDataWhateverTheCode) {
  struct Case {
    const char* name;
    ApiResult result;
    size_t rows;
    int count;
  } const cases[] = {
      {"null data", RequestRecorder::Success(Json::Value()), 0, 0},
      {"object data", RequestRecorder::Success(TestJson(R"({"stuApplying":3})")), 0, 3},
      {"count as text", RequestRecorder::Success(TestJson(R"({"stuApplying":"12"})")), 0, 12},
      {"negative count", RequestRecorder::Success(TestJson(R"({"stuApplying":-4})")), 0, 0},
      {"count not a number", RequestRecorder::Success(TestJson(R"({"stuApplying":"x"})")), 0, 0},
      {"failure with rows", RequestRecorder::Failure(500, TestJson(R"([{"userId":"1"}])")), 1, 0},
      {"no reply", RequestRecorder::Failure(-1), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadFriendApplyList(c.result).size(), c.rows) << c.name;
    EXPECT_EQ(ReadFriendApplyCount(c.result), c.count) << c.name;
  }
}

// Three rows more than the bound are sent and the list stops at the bound, so a long reply is cut
// instead of being refused.
TEST(FriendReplies, AListPageStopsAtItsBound) {
  Json::Value rows(Json::arrayValue);
  for (size_t i = 0; i < kMaxApplications + 3; ++i) {
    rows.append(Json::Value(Json::objectValue));
  }
  EXPECT_EQ(ReadFriendApplyList(RequestRecorder::Success(rows)).size(), kMaxApplications);
}

TEST(FriendManager, EachOperationEmitsItsSignalWithTheReply) {
  RequestRecorder recorder;
  FriendManager* manager = FriendManager::GetInstance();
  // The waiters are attached before any request is made, so that no signal can be missed.
  SignalWaiter list(manager, &FriendManager::SignalGetFriendsListEnd);
  SignalWaiter accepted(manager, &FriendManager::SignalAcceptApplyEnd);
  SignalWaiter rejected(manager, &FriendManager::SignalRejectApplyEnd);
  int count = -1;
  std::u16string count_msg;
  // The lambda captures locals by reference and has no receiver object that would end the
  // connection, so it has to be disconnected by hand before the test returns; the manager lives
  // on.
  auto connection = QObject::connect(manager, &FriendManager::SignalGetUnreadEnd,
                                     [&](int, std::u16string msg, int value) {
                                       count = value;
                                       count_msg = msg;
                                     });
  manager->GetApplyList(1, 10);
  manager->AcceptApply("2001");
  manager->RejectApply("2002");
  manager->GetUnreadCount();
  ASSERT_EQ(recorder.Count(), 4u);
  // Indexes follow the order of the calls above. The rejection is answered with a 500 and its
  // signal must still come.
  recorder.Answer(0, RequestRecorder::Success(TestJson(R"([{"userId":"1"}])")));
  recorder.Answer(1, RequestRecorder::Success(Json::Value()));
  recorder.Answer(2, RequestRecorder::Failure(500));
  recorder.Answer(3, RequestRecorder::Success(TestJson(R"({"stuApplying":5})")));
  EXPECT_TRUE(list.Wait());
  EXPECT_TRUE(accepted.Wait());
  EXPECT_TRUE(rejected.Wait());
  EXPECT_TRUE(WaitUntil([&] { return count == 5; }));
  EXPECT_EQ(count_msg, u"ok");
  QObject::disconnect(connection);
}

// Makes one page of students with consecutive ids. The second row has an empty accid, so
// FriendStudents(2, 3001) holds just one usable account, s_3001.
Json::Value FriendStudents(int count, int first) {
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    Json::Value row;
    row["parent_id"] = std::to_string(first + i);
    row["accid"] = i == 1 ? "" : "s_" + std::to_string(first + i);
    rows.append(row);
  }
  return rows;
}

// A full page leads to a request for the next one, and a page of 2 rows ends the listing. Page
// length is judged by rows received, not by accounts kept, since the full page also contains a
// blank one. Dropping one blank per page leaves (kPageSize - 1) + 1 accounts.
TEST(FriendAccounts, PagesUntilAShortPageAndAnswersOnTheGuiThread) {
  RequestRecorder recorder;
  std::vector<std::string> accounts;
  int answers = 0;
  ListFriendAccounts([&](const std::vector<std::string>& list) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    accounts = list;
    ++answers;
  });
  recorder.AnswerLast(RequestRecorder::Success(FriendStudents(FriendAccounts::kPageSize, 2001)));
  ASSERT_EQ(recorder.Count(), 2u);
  EXPECT_EQ(recorder.Last().request.params.at("page"), "2");
  recorder.AnswerLast(RequestRecorder::Success(FriendStudents(2, 3001)));
  ASSERT_TRUE(WaitUntil([&] { return answers == 1; }));
  // One student on each page has no IM account.
  EXPECT_EQ(accounts.size(), static_cast<size_t>(FriendAccounts::kPageSize));
  EXPECT_EQ(accounts.front(), "s_2001");
  EXPECT_EQ(accounts.back(), "s_3001");
  EXPECT_EQ(recorder.Count(), 2u);
}

TEST(FriendAccounts, AFailedPageEndsTheListWithWhatWasRead) {
  RequestRecorder recorder;
  // Seeded so that an empty list at the end proves the callback delivered one, rather than the
  // variable never being touched.
  std::vector<std::string> accounts{"stale"};
  bool answered = false;
  ListFriendAccounts([&](const std::vector<std::string>& list) {
    accounts = list;
    answered = true;
  });
  recorder.AnswerLast(RequestRecorder::Failure(-1));
  ASSERT_TRUE(WaitUntil([&] { return answered; }));
  EXPECT_TRUE(accounts.empty());
  EXPECT_EQ(recorder.Count(), 1u);
}

// The pop-ups on screen, oldest first, with their headlines; they are closed.
std::vector<QString> TakeFriendPopUps() {
  std::vector<QString> headlines;
  // topLevelWidgets() returns its own list, so closing a pop-up inside the loop does not disturb
  // the iteration.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* pop_up = qobject_cast<ConfirmationPopUpForm*>(widget);
        pop_up && pop_up->isVisible()) {
      headlines.push_back(pop_up->HeadlineLabel()->text());
      pop_up->close();
    }
  }
  // Runs deletions posted by close(), so that closed pop-ups do not linger into the next case.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return headlines;
}

// Success shows a fixed sentence, while a refusal shows the message from the reply. An empty
// message still opens a pop-up, with an empty headline.
TEST(FriendManager, AFriendRequestTellsItsOutcomeInAPopUp) {
  RequestRecorder recorder;
  FriendManager* manager = FriendManager::GetInstance();
  SignalWaiter added(manager, &FriendManager::SignalAddFriend);
  struct Case {
    const char* name;
    ApiResult result;
    QString headline;
  } const cases[] = {
      {"success shows the sent text", RequestRecorder::Success(Json::Value()),
       QString::fromUtf8("好友申请已发送，请等待学生通过")},
      {"refusal shows the message", RequestRecorder::Failure(40001), "failed"},
      {"refusal without message",
       [] {
         ApiResult result = RequestRecorder::Failure(40002);
         result.msg.clear();
         return result;
       }(),
       ""},
  };
  // One waiter serves all the cases and counts signals in total, so the third case waits for the
  // third signal.
  int expected = 0;
  for (const Case& c : cases) {
    manager->AddFriend("2001", u"老师好");
    recorder.AnswerLast(c.result);
    ASSERT_TRUE(added.Wait(++expected)) << c.name;
    // Gives work queued behind the signal a turn before the pop-ups are counted.
    QApplication::processEvents();
    const auto headlines = TakeFriendPopUps();
    ASSERT_EQ(headlines.size(), 1u) << c.name;
    EXPECT_EQ(headlines[0], c.headline) << c.name;
  }
}

}  // namespace
