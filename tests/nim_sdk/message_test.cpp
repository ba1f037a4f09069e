/*
 * Plays the hub's part towards the SDK and checks what it sends, what it hands to callbacks and
 * what it keeps in its message log. A typical test logs in, calls an SDK function through Operate,
 * takes the resulting frame with TakeSent, answers it with Deliver and waits for the callback by
 * its slot name. An answer must carry the seq of the frame it belongs to, so the frame has to be
 * taken before its ack can be built. Callbacks gather in recorder_ and sent frames in the driver
 * until a test takes them, and a check that nothing came needs a Fence first.
 */
#include "nim_sdk_fixture.h"

#include "platform/nim/sdk/message_log.h"
#include "platform/nim/sdk/message_store.h"
#include "platform/nim/sdk/nim_test_driver.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>

namespace {

// Besides the hub's keys this sets local_res_path, talk_id and time, which must stay on this side
// of the connection. The time of 5 differs from the times used in acks, so a test can tell whether
// the hub's time has replaced it.
Json::Value TextMessage(const std::string& to, const std::string& client_msg_id) {
  Json::Value msg;
  msg["to_accid"] = to;
  msg["to_type"] = 0;
  msg["client_msg_id"] = client_msg_id;
  msg["msg_type"] = 0;
  msg["msg_body"] = "你好";
  msg["msg_attach"] = "";
  msg["local_res_path"] = "/home/teacher/secret.png";
  msg["talk_id"] = to;
  msg["time"] = 5;
  Json::Value params;
  params["msg"] = msg;
  return params;
}

// Copies seq from the sent frame, as the SDK picks that number itself. The one time value serves
// as both server id and time tag, and talk_id repeats the recipient exactly as it was sent,
// capitals included.
Json::Value Ack(const Json::Value& sent, int code, int64_t time) {
  Json::Value ack;
  ack["seq"] = sent["seq"];
  ack["code"] = code;
  ack["talk_id"] = sent["msg"]["to_accid"];
  ack["client_msg_id"] = sent["msg"]["client_msg_id"];
  ack["msg_id_server"] = static_cast<Json::Int64>(time);
  ack["msg_timetag"] = static_cast<Json::Int64>(time);
  return NimSdkTest::Frame("send_msg_ack", ack);
}

// Compares the whole frame rather than single keys, so a local key that slipped into it, such as
// talk_id or time, would fail the test.
TEST_F(NimSdkTest, SentTextLeavesWithExactlyTheHubsKeysAndItsAckReachesBothCallbacks) {
  LogIn();
  Operate(SendMsg, TextMessage("S_Li", "c-1"), "send");
  Json::Value sent = TakeSent("send_msg");
  Json::Value expected = Parse(R"({"v": 1, "type": "send_msg", "msg": {"to_accid": "S_Li",
      "to_type": 0, "client_msg_id": "c-1", "msg_type": 0, "msg_body": "你好",
      "msg_attach": ""}})");
  // The SDK chooses seq, so it is the one value taken over from the frame itself.
  expected["seq"] = sent["seq"];
  EXPECT_EQ(sent, expected);

  Deliver(Ack(sent, 200, 1000));
  SdkRecorder::Record answer = WaitFor("send");
  SdkRecorder::Record ack = WaitFor("ack");
  EXPECT_EQ(answer.code, 200);
  EXPECT_EQ(answer.json["client_msg_id"].asString(), "c-1");
  EXPECT_EQ(answer.json["msg_timetag"].asInt64(), 1000);
  // The seq only pairs frames on the connection; the program recognises its message by
  // client_msg_id.
  EXPECT_FALSE(answer.json.isMember("seq"));
  EXPECT_EQ(ack.json, answer.json);
}

// The frame is written by hand on the caller's thread: every value arrives as it was given.
TEST_F(NimSdkTest, ASentMessageLeavesAsJsonWhateverItsValuesHold) {
  LogIn();
  struct Case {
    const char* what;
    const char* key;
    Json::Value value;
  };
  // The explicit length of 3 keeps the bytes after the NUL, where a plain literal would end at
  // "a".
  const std::string nul("a\0b", 3);
  // Each case replaces one key of an otherwise ordinary message. In the first, the raw literal
  // holds a backslash followed by u0041 as plain characters, so an unescaped backslash would come
  // back as the letter A.
  const Case cases[] = {
      {"quotes and backslashes", "msg_body", R"(say "hi" \ \u0041)"},
      {"control characters", "msg_body", "line\nnext\ttab\x01\x1f"},
      {"a NUL", "msg_body", Json::Value(nul.data(), nul.data() + nul.size())},
      {"UTF-8 and DEL", "msg_body", "\xe4\xbd\xa0\x7f"},
      {"an empty text", "msg_attach", ""},
      {"an attachment object", "msg_attach", Parse(R"({"url": "https://x/y.png", "w": 8})")},
      {"a large type", "msg_type", Json::Value(static_cast<Json::UInt64>(4000000000u))},
      {"a negative type", "to_type", -1},
      {"a flag", "msg_type", true},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh id for each round ("v-1", "v-2" and so on) keeps one case's message from passing for
    // another's.
    Json::Value params = TextMessage("s_li", "v-" + std::to_string(++number));
    params["msg"][c.key] = c.value;
    Operate(SendMsg, params, "send");
    const Json::Value sent = TakeSent("send_msg");
    // As text: a large number reads back as a signed one.
    EXPECT_EQ(sent["msg"][c.key].toStyledString(), c.value.toStyledString());
    EXPECT_EQ(sent["msg"]["client_msg_id"], params["msg"]["client_msg_id"]);
    EXPECT_FALSE(sent["msg"].isMember("local_res_path"));
    // Completing the send before the next round also takes its "send" record, so that no answer is
    // left over for a later WaitFor.
    Deliver(Ack(sent, 200, 1000 + number));
    WaitFor("send");
  }
}

// Sends one message whose file exists and one whose file is gone. The first must leave with the
// url and size added to its attachment, the second must be answered without any frame.
TEST_F(NimSdkTest, AnAttachmentLeavesWithTheStoresAddressAndAMissingFileFailsItsSend) {
  LogIn();
  const std::string path = ::testing::TempDir() + "nim_sdk_board.png";
  {
    std::ofstream file(path, std::ios::binary);
    file << "picture";
  }
  Json::Value picture = TextMessage("s_li", "pic-1");
  picture["msg"]["msg_type"] = 1;
  // The attachment is JSON text inside a string, not an object. Its own keys have to survive when
  // the SDK adds to it, which the check of w below shows.
  picture["msg"]["msg_attach"] = R"({"name": "board.png", "w": 4})";
  picture["msg"]["local_res_path"] = path;
  Operate(SendMsg, picture, "send");
  const Json::Value sent = TakeSent("send_msg");
  ASSERT_FALSE(sent.isNull());
  EXPECT_FALSE(sent["msg"].isMember("local_res_path"));
  const Json::Value attach = Parse(sent["msg"]["msg_attach"].asString());
  EXPECT_EQ(attach["w"].asInt(), 4);
  // The size is that of the file's content: "picture" has 7 bytes.
  EXPECT_EQ(attach["size"].asInt(), 7);
  EXPECT_EQ(attach["url"].asString().rfind("https://", 0), 0u) << attach["url"].asString();
  // Removing the file here is what makes the second send fail, as the copied message still names
  // the same path.
  std::remove(path.c_str());

  Json::Value missing = picture;
  missing["msg"]["client_msg_id"] = "pic-2";
  missing["msg"]["msg_type"] = 6;
  Operate(SendMsg, missing, "send");
  SdkRecorder::Record answer = WaitFor("send");
  EXPECT_EQ(answer.code, 404);
  EXPECT_EQ(answer.json["client_msg_id"].asString(), "pic-2");
  // The answer alone does not prove that no frame follows it; the fence lets the SDK's thread
  // finish its work before the sent frames are looked at.
  Fence();
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

// Blocks the SDK's thread inside a receive callback and sends meanwhile. The frame can only appear
// before the gate opens if sending does not wait for that thread.
TEST_F(NimSdkTest, AMessageLeavesWhileTheSdkThreadIsBusy) {
  LogIn();
  SdkThreadGate gate;
  nim_talk_reg_receive_cb("", &SdkThreadGate::Hold, &gate);
  Deliver(MessageFrame("s_li", "m-1", 100, 0));
  // Once entered is set, the SDK's thread is inside Hold. Sending earlier would prove nothing, as
  // the thread might still be free.
  ASSERT_EQ(gate.entered.get_future().wait_for(std::chrono::seconds(15)),
            std::future_status::ready);
  Operate(SendMsg, TextMessage("s_li", "c-1"), "send");
  Json::Value sent = TakeSent("send_msg");
  // The gate opens before the frame is checked: if the ASSERT below ended the test with the gate
  // shut, the SDK's thread would go on waiting in it.
  gate.open.set_value();
  // Puts the recorder back in place of the gate, which is a local of this test and must not be
  // called once the test is over.
  nim_talk_reg_receive_cb("", &SdkRecorder::Callback, recorder_.Slot("receive"));
  ASSERT_FALSE(sent.isNull());
  EXPECT_EQ(sent["msg"]["client_msg_id"].asString(), "c-1");
  // The SDK's thread notes the message before its ack, which completes it as ever.
  Deliver(Ack(sent, 200, 1000));
  EXPECT_EQ(WaitFor("send").code, 200);
  EXPECT_EQ(WaitFor("ack").json["client_msg_id"].asString(), "c-1");
}

// In a team the session is the team and not the sender, so to_accid and talk_id both become "1001"
// while from_id stays the member who wrote.
Json::Value TeamMessageFrame(const std::string& from, const std::string& client_msg_id,
                             int64_t time) {
  Json::Value frame = NimSdkTest::MessageFrame(from, client_msg_id, time, 0);
  frame["msg"]["to_type"] = 1;
  frame["msg"]["to_accid"] = "1001";
  frame["msg"]["talk_id"] = "1001";
  return frame;
}

// A copy of a message this account sent from another of its clients.
Json::Value SyncedMessageFrame(const std::string& to, const std::string& client_msg_id,
                               int64_t time) {
  // MessageFrame names the session after the sender, which here would be this account itself.
  // Setting talk_id to the recipient files the copy under the conversation it belongs to.
  Json::Value frame = NimSdkTest::MessageFrame(NimSdkTest::kAccount, client_msg_id, time, 3);
  frame["msg"]["to_accid"] = to;
  frame["msg"]["talk_id"] = to;
  return frame;
}

// Messages and acks carry only the unread counts of the session they changed: the
// registration still hears of the whole record, built from the message.
TEST_F(NimSdkTest, UnreadCountsCarriedByMessagesAndAcksReachTheSessionRegistrationAsWholeRecords) {
  LogIn();
  // Pinned before any message of that session has come, so the team case below also shows that a
  // later message keeps the pin.
  Operate(nim_session_set_top, Parse(R"({"to_type": 1, "id": "1001", "top": true})"), "top");
  WaitFor("top");
  // Sends the message but only builds the ack. The loop delivers it, after adding the unread
  // counts.
  const auto ack_of = [this](Json::Value params, const char* talk_id) {
    Operate(SendMsg, params, "send");
    Json::Value ack = Ack(TakeSent("send_msg"), 200, 1000);
    ack["talk_id"] = talk_id;  // the hub lower-cases accounts
    return ack;
  };
  // The expected session record still has an empty msg_attach, so the SDK has to fill in the key
  // that the sender left out.
  Json::Value without_attach = TextMessage("s_zhao", "c-2");
  without_attach["msg"].removeMember("msg_attach");
  struct Case {
    const char* name;
    // A function rather than a finished frame: an ack needs the seq of a message really sent, and
    // that send should happen in its own round, not while the table is built.
    std::function<Json::Value()> frame;
    int unread_count;
    int total_unread;
    const char* session;
  };
  // The totals are deliberately no sum of the sessions shown. After the second case s_li has 1
  // unread and the team 2, which makes 3, yet the hub says 6, so the reported total must be the
  // hub's own number.
  const Case cases[] = {
      {"a received message", [] { return MessageFrame("s_li", "m-1", 100, 0); }, 1, 4,
       R"({"id": "s_li", "type": 0, "unread_count": 1, "msg_client_id": "m-1",
           "msg_server_id": 100, "msg_from_account": "s_li", "msg_time": 100, "msg_type": 0,
           "msg_body": "text m-1", "msg_attach": "", "top": false})"},
      {"a received team message of a pinned session",
       [] { return TeamMessageFrame("s_li", "m-2", 200); }, 2, 6,
       R"({"id": "1001", "type": 1, "unread_count": 2, "msg_client_id": "m-2",
           "msg_server_id": 200, "msg_from_account": "s_li", "msg_time": 200, "msg_type": 0,
           "msg_body": "text m-2", "msg_attach": "", "top": true})"},
      {"a copy of a message sent from another client",
       [] { return SyncedMessageFrame("s_zhao", "m-3", 300); }, 0, 6,
       R"({"id": "s_zhao", "type": 0, "unread_count": 0, "msg_client_id": "m-3",
           "msg_server_id": 300, "msg_from_account": "t_wang", "msg_time": 300, "msg_type": 0,
           "msg_body": "text m-3", "msg_attach": "", "top": false})"},
      {"an ack, its session named as the hub names it",
       [&] { return ack_of(TextMessage("S_Li", "c-1"), "s_li"); }, 0, 3,
       R"({"id": "s_li", "type": 0, "unread_count": 0, "msg_client_id": "c-1",
           "msg_server_id": 1000, "msg_from_account": "t_wang", "msg_time": 1000, "msg_type": 0,
           "msg_body": "你好", "msg_attach": "", "top": false})"},
      {"an ack of a message sent without an attachment",
       [&] { return ack_of(without_attach, "s_zhao"); }, 0, 2,
       R"({"id": "s_zhao", "type": 0, "unread_count": 0, "msg_client_id": "c-2",
           "msg_server_id": 1000, "msg_from_account": "t_wang", "msg_time": 1000, "msg_type": 0,
           "msg_body": "你好", "msg_attach": "", "top": false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json::Value frame = c.frame();
    // Taken before the counts are added. They sit beside msg in the frame, so the content handed
    // to the receive callback must equal msg unchanged.
    const Json::Value msg = frame["msg"];
    frame["unread_count"] = c.unread_count;
    frame["total_unread"] = c.total_unread;
    Deliver(frame);
    if (frame["type"] == "msg") {
      EXPECT_EQ(WaitFor("receive").json["content"], msg);
    } else {
      SdkRecorder::Record answer = WaitFor("send");
      // The counts concern the session, so the answer to the sender must not show them.
      EXPECT_FALSE(answer.json.isMember("unread_count"));
      EXPECT_FALSE(answer.json.isMember("total_unread"));
      EXPECT_EQ(WaitFor("ack").json, answer.json);
    }
    Json::Value expected = Parse(R"({"code": 200, "command": "message"})");
    expected["session"] = Parse(c.session);
    expected["total_unread"] = c.total_unread;
    // Compared as text because Json::Value holds a signed and an unsigned integer to be different
    // even when both are 1.
    EXPECT_EQ(Text(WaitFor("session_change").json), Text(expected));
  }
  // Pinning answers with the last whole record and the last total the hub gave.
  Operate(nim_session_set_top, Parse(R"({"to_type": 0, "id": "s_li", "top": true})"), "top");
  // The last change to s_li was the ack of c-1, the fourth case, so the pinned record shows that
  // message with 0 unread and not m-1 with 1.
  Json::Value pinned = Parse(cases[3].session);
  pinned["top"] = true;
  const SdkRecorder::Record top = WaitFor("top");
  EXPECT_EQ(Text(top.json["session"]), Text(pinned));
  EXPECT_EQ(top.json["total_unread"].asInt(), 2);

  // A message without counts (one kept while offline) tells no session change.
  Deliver(MessageFrame("s_li", "m-4", 400, 0));
  WaitFor("receive");
  Fence();
  EXPECT_TRUE(recorder_.Take("session_change").empty());
}

// A malformed message gets 414 and one sent while logged out gets 408. Both the send and the ack
// callback must hear of it, since a program may listen to either.
TEST_F(NimSdkTest, MessagesTheSdkCannotSendAreAnsweredWithoutAFrame) {
  struct Case {
    Json::Value params;
    bool logged_in;
    int code;
  };
  Json::Value no_msg(Json::objectValue);
  for (const Case& c :
       {Case{TextMessage("a/b", "c-1"), true, 414}, Case{TextMessage("s_li", "../x"), true, 414},
        Case{no_msg, true, 414}, Case{TextMessage("s_li", "c-2"), false, 408}}) {
    SCOPED_TRACE(Text(c.params));
    // The last case skips the login. It relies on the logout at the end of the round before it.
    if (c.logged_in) {
      LogIn();
    }
    Operate(SendMsg, c.params, "send");
    EXPECT_EQ(WaitFor("send").code, c.code);
    EXPECT_EQ(WaitFor("ack").code, c.code);
    Fence();
    EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
    // Each round ends logged out, which gives the next LogIn a fresh start. Frames the logout may
    // have caused are then dropped, so that they don't count against the next case.
    Operate(nim_client_logout, Json::Value(), "logout");
    WaitFor("logout");
    NimTestDriver::TakeSentFrames();
  }
}

// Plays the login by hand to control what follows it. Offline messages are held back until the
// SDK's echo frame returns, while a live message is passed on at once, although it arrived after
// them.
TEST_F(NimSdkTest, LiveMessagesComeOneByOneAndOfflineOnesAsOneBatch) {
  // With 0 the driver leaves the login unanswered, so the test can send its own result with
  // messages right behind it.
  NimTestDriver::SetAutoAnswerLogin(0);
  Login(LoginParams("app-key", kAccount, "token-1"), "login");
  Json::Value login = TakeSent("login");
  Json::Value result;
  result["seq"] = login["seq"];
  result["code"] = 200;
  result["account"] = kAccount;
  result["other_clients"] = Json::Value(Json::arrayValue);
  Deliver(Frame("login_result", result));
  Deliver(MessageFrame("s_li", "off-1", 100, 1));
  Deliver(MessageFrame("s_zhao", "off-2", 200, 1));
  Deliver(MessageFrame("s_li", "live-1", 300, 0));
  SdkRecorder::Record live = WaitFor("receive");
  EXPECT_EQ(live.json["feature"].asInt(), 0);
  EXPECT_EQ(live.json["rescode"].asInt(), 200);
  EXPECT_EQ(live.json["content"], MessageFrame("s_li", "live-1", 300, 0)["msg"]);
  // Up to here the echo has not been answered, so neither the batch nor the sync notice may have
  // come out.
  Fence();
  EXPECT_TRUE(recorder_.Take("receive_msgs").empty());
  EXPECT_TRUE(recorder_.Take("data_sync").empty());

  // The SDK sends this echo itself. Its return tells that the messages queued ahead of it have
  // arrived, which is the signal to release the batch.
  Json::Value fence = TakeSent("echo");
  ASSERT_FALSE(fence.isNull());
  Deliver(Frame("echo", fence));
  SdkRecorder::Record batch = WaitFor("receive_msgs");
  // An ASSERT, because the lines below index both entries. The order within the batch is that of
  // arrival.
  ASSERT_EQ(batch.json["msgs"].size(), 2u);
  EXPECT_EQ(batch.json["msgs"][0]["content"]["client_msg_id"].asString(), "off-1");
  EXPECT_EQ(batch.json["msgs"][1]["content"]["client_msg_id"].asString(), "off-2");
  EXPECT_EQ(batch.json["msgs"][1]["feature"].asInt(), 1);
  // Unread, then roaming messages are synchronised once the batch is out.
  for (int type : {2, 7}) {
    SdkRecorder::Record sync = WaitFor("data_sync");
    EXPECT_EQ(sync.json["type"].asInt(), type);
    EXPECT_EQ(sync.json["status"].asInt(), 1);
  }
  // After the fence an empty "receive" slot shows that the offline messages were not also reported
  // singly, and an empty "data_sync" slot that the two notices came once.
  Fence();
  EXPECT_TRUE(recorder_.Take("receive").empty());
  EXPECT_TRUE(recorder_.Take("data_sync").empty());

  // Views that register after the sync (the main window's) still hear it, once.
  nim_data_sync_reg_complete_cb("", &SdkRecorder::Callback, recorder_.Slot("late_sync"));
  for (int type : {2, 7}) {
    EXPECT_EQ(WaitFor("late_sync").json["type"].asInt(), type);
  }
  Fence();
  EXPECT_TRUE(recorder_.Take("late_sync").empty());
}

// The receive callback gets the message's JSON whatever bytes the hub wrote in its texts.
TEST_F(NimSdkTest, AReceivedMessageReachesTheProgramAsJsonWhateverItsTextHolds) {
  LogIn();
  struct Case {
    const char* what;
    std::string written;
    std::string body;
  };
  const Case cases[] = {
      {"plain", "hi", "hi"},
      {"a raw NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"a raw tab", "a\tb", "a\tb"},
      {"escapes", R"(\u4f60\"\\\u0000)", std::string("\xe4\xbd\xa0\"\\\0", 6)},
      {"raw UTF-8", "\xe4\xbd\xa0", "\xe4\xbd\xa0"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = "m-" + std::to_string(++number);
    // The frame is made as valid JSON first and its body then swapped in the text, as a JSON
    // writer would escape a raw NUL or tab. For m-1 the placeholder is "text m-1"; the bare id
    // elsewhere in the frame does not match it.
    std::string frame = Text(MessageFrame("s_li", id, 100 + number, 0));
    const std::string placeholder = "text " + id;
    frame.replace(frame.find(placeholder), placeholder.size(), c.written);
    // Goes straight to the driver, since the fixture's Deliver takes a JSON value and would write
    // it out afresh.
    NimTestDriver::Deliver(frame);
    SdkRecorder::Record received = WaitFor("receive");
    EXPECT_EQ(received.json["content"]["client_msg_id"].asString(), id);
    EXPECT_EQ(received.json["content"]["msg_body"].asString(), c.body);
  }
}

// The callbacks must share one thread, and it must not be the test's own, so a program can rely on
// them not running inside its calls.
TEST_F(NimSdkTest, EveryCallbackRunsOnTheSdksOneThread) {
  LogIn();
  Deliver(MessageFrame("s_li", "m-1", 100, 0));
  WaitFor("receive");
  std::vector<std::thread::id> threads = recorder_.Threads();
  ASSERT_FALSE(threads.empty());
  for (std::thread::id thread : threads) {
    EXPECT_EQ(thread, threads.front());
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

// Starts its tests from a known log: five messages with s_li, alternately received and sent, and
// one from s_zhao to show whether sessions get mixed up.
class MessageLogTest : public NimSdkTest {
protected:
  // s_li's session: received at 100, 300, 500; sent at 200 and 400.
  void FillLog() {
    LogIn();
    // All received messages are stored before the sent ones, so the order of storing (100, 300,
    // 500, 200, 400) differs from the order of time that the queries must answer in.
    for (int64_t time : {100, 300, 500}) {
      Deliver(MessageFrame("s_li", "in-" + std::to_string(time), time, 0));
    }
    for (int64_t time : {200, 400}) {
      Operate(SendMsg, TextMessage("s_li", "out-" + std::to_string(time)), "send");
      // The ack's time becomes the message's time in the log, which is what places out-200 between
      // in-100 and in-300.
      Deliver(Ack(TakeSent("send_msg"), 200, time));
      WaitFor("send");
    }
    // The time of 250 lies amid those of s_li, so this message would turn up in s_li's results if
    // a query ignored the session.
    Deliver(MessageFrame("s_zhao", "other", 250, 0));
    Fence();
  }

  // Also checks that the count reported beside the content agrees with the number of messages in
  // it.
  std::vector<std::string> Ids(const SdkRecorder::Record& record) {
    std::vector<std::string> ids;
    for (const Json::Value& msg : record.json["content"]) {
      ids.push_back(msg["client_msg_id"].asString());
    }
    EXPECT_EQ(record.json["count"].asUInt(), ids.size());
    return ids;
  }
};

TEST_F(MessageLogTest, QueriesAnswerFromTheMessagesOfThisRun) {
  FillLog();
  struct Case {
    const char* params;
    bool online;
    std::vector<std::string> ids;
  };
  // An anchor_time of 0 starts from the newest message; any other is itself left out, so 400 gives
  // in-300 first. In the online form from_time is included and end_time is not: 200 to 500 gives
  // out-200 but not in-500. An end_time of 0 sets no upper bound, and reverse answers oldest
  // first.
  const Case cases[] = {
      {R"({"id": "s_li", "to_type": 0, "limit": 10, "anchor_time": 0})",
       false,
       {"in-500", "out-400", "in-300", "out-200", "in-100"}},
      {R"({"id": "s_li", "to_type": 0, "limit": 2, "anchor_time": 0})",
       false,
       {"in-500", "out-400"}},
      {R"({"id": "s_li", "to_type": 0, "limit": 2, "anchor_time": 400})",
       false,
       {"in-300", "out-200"}},
      {R"({"id": "s_zhao", "to_type": 0, "limit": 5, "anchor_time": 0})", false, {"other"}},
      {R"({"id": "s_li", "to_type": 1, "limit": 5, "anchor_time": 0})", false, {}},
      {R"({"id": "s_li", "to_type": 0, "limit": 10, "from_time": 200, "end_time": 500})",
       true,
       {"out-400", "in-300", "out-200"}},
      {R"({"id": "s_li", "to_type": 0, "limit": 2, "from_time": 0, "end_time": 0,
           "reverse": true})",
       true,
       {"in-100", "out-200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Operate(c.online ? nim_msglog_query_msg_online_async : nim_msglog_query_msg_async,
            Parse(c.params), "query");
    SdkRecorder::Record record = WaitFor("query");
    EXPECT_EQ(record.code, 200);
    EXPECT_EQ(Ids(record), c.ids);
  }
  // The online query too is answered from the log, without asking the hub.
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

// With a data folder each account keeps its log in a file of its own, so that the
// next run of the program still finds the history; before, every run began empty.
TEST_F(MessageLogTest, ALogKeptInTheDataFolderOutlivesTheRunForItsAccountOnly) {
  // The counter gives each pass through this test within one process a folder name of its own, so
  // a repeated pass does not start with the log of the one before.
  static int run = 0;
  const std::string data_dir = ScratchPath(QString("nim_data_%1").arg(++run)).toStdString();
  Json::Value config;
  config["client_type"] = 4;
  config["data_dir"] = data_dir;
  config["db_encrypt_key"] = "local-db-key";
  // SetUp has already started the SDK without a data folder, so it has to start again before the
  // log is filled.
  Restart(Text(config));
  FillLog();
  // Every half minute the log goes to its file, so that a crash loses little.
  const std::string file = data_dir + "/" + kAccount + "/msglog.db";
  // Opens the file apart from the running SDK and counts s_li's messages in it, so messages the
  // SDK holds only in memory don't show.
  const auto on_file = [&file] {
    return MessageLog(10, MessageStore::OpenKept(file, "local-db-key"))
        .Query(0, "s_li", 10, 0, 0, false)
        .size();
  };
  EXPECT_EQ(on_file(), 0u);
  // Moves the test clock on by 30 seconds instead of waiting; the fence then lets the SDK's thread
  // finish the write. The five are s_li's three received and two sent messages.
  NimTestDriver::AdvanceClock(30000);
  Fence();
  EXPECT_EQ(on_file(), 5u);
  const auto query = [this](const char* id) {
    Json::Value params;
    params["id"] = id;
    params["to_type"] = 0;
    params["limit"] = 10;
    params["anchor_time"] = 0;
    Operate(nim_msglog_query_msg_async, params, "query");
    return Ids(WaitFor("query"));
  };
  Restart(Text(config));
  LogIn();
  EXPECT_EQ(query("s_li"),
            (std::vector<std::string>{"in-500", "out-400", "in-300", "out-200", "in-100"}));
  EXPECT_EQ(query("s_zhao"), (std::vector<std::string>{"other"}));
  // Same folder and same key, but another account: its log must be empty.
  Restart(Text(config));
  LogIn("t_li");
  EXPECT_TRUE(query("s_li").empty());
}

TEST_F(MessageLogTest, SentMessagesKeepTheirLocalKeysAndTheHubsTime) {
  FillLog();
  // An anchor of 401 with a limit of 1 picks exactly out-400, the newest message before that time.
  Operate(nim_msglog_query_msg_async,
          Parse(R"({"id": "s_li", "to_type": 0, "limit": 1, "anchor_time": 401})"), "query");
  const Json::Value msg = WaitFor("query").json["content"][0];
  EXPECT_EQ(msg["client_msg_id"].asString(), "out-400");
  // The message was sent with a time of 5; the ack's 400 has replaced it. The local path is still
  // there, although it is left out of the frame to the hub.
  EXPECT_EQ(msg["time"].asInt64(), 400);
  EXPECT_EQ(msg["from_id"].asString(), kAccount);
  EXPECT_EQ(msg["local_res_path"].asString(), "/home/teacher/secret.png");
}

// An inserted message takes its place by its own time: tip-1 at 450 comes right after in-500 and
// ahead of out-400. The session type may stand inside msg, as here, or beside it, as with tip-2.
TEST_F(MessageLogTest, InsertedMessagesAreQueriedAndBadQueriesRefused) {
  FillLog();
  Operate(nim_msglog_insert_msglog_async,
          Parse(R"({"talk_id": "s_li", "msg": {"client_msg_id": "tip-1", "to_type": 0,
                    "msg_type": 10, "time": 450}})"),
          "insert");
  EXPECT_EQ(WaitFor("insert").code, 200);
  Operate(nim_msglog_query_msg_async,
          Parse(R"({"id": "s_li", "to_type": 0, "limit": 2, "anchor_time": 0})"), "query");
  EXPECT_EQ(Ids(WaitFor("query")), (std::vector<std::string>{"in-500", "tip-1"}));
  Operate(nim_msglog_insert_msglog_async,
          Parse(R"({"talk_id": "team_1", "to_type": 1, "msg": {"client_msg_id": "tip-2",
                    "msg_type": 10, "time": 460}})"),
          "insert");
  EXPECT_EQ(WaitFor("insert").code, 200);
  Operate(nim_msglog_query_msg_async,
          Parse(R"({"id": "team_1", "to_type": 1, "limit": 2, "anchor_time": 0})"), "query");
  EXPECT_EQ(Ids(WaitFor("query")), (std::vector<std::string>{"tip-2"}));
  for (const char* params : {R"({"id": "", "to_type": 0, "limit": 2})",
                             R"({"id": "s_li", "to_type": 0, "limit": 0})", "not json"}) {
    SCOPED_TRACE(params);
    std::string text = params;
    // Called directly because Operate writes its parameters from a JSON value and could not pass
    // on text that isn't JSON.
    nim_msglog_query_msg_async(text.c_str(), "", &SdkRecorder::Callback, recorder_.Slot("bad"));
    EXPECT_EQ(WaitFor("bad").code, 414);
  }
}

// The same client_msg_id with a later time leaves one copy, moved by its new time: in-100 now
// leads at 600 and is gone from the end, so there are still five messages.
TEST_F(MessageLogTest, AMessageStoredAgainReplacesItsOlderCopy) {
  FillLog();
  Deliver(MessageFrame("s_li", "in-100", 600, 0));
  Operate(nim_msglog_query_msg_async,
          Parse(R"({"id": "s_li", "to_type": 0, "limit": 10, "anchor_time": 0})"), "query");
  EXPECT_EQ(Ids(WaitFor("query")),
            (std::vector<std::string>{"in-100", "in-500", "out-400", "in-300", "out-200"}));
}

TEST_F(MessageLogTest, BatchDeleteForgetsOnlyThatSessionsMessages) {
  FillLog();
  Operate(nim_msglog_batch_status_delete_async, Parse(R"({"id": "s_li", "to_type": 0})"), "delete");
  EXPECT_EQ(WaitFor("delete").code, 200);
  struct Case {
    const char* params;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {R"({"id": "s_li", "to_type": 0, "limit": 10, "anchor_time": 0})", {}},
      {R"({"id": "s_zhao", "to_type": 0, "limit": 10, "anchor_time": 0})", {"other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Operate(nim_msglog_query_msg_async, Parse(c.params), "query");
    EXPECT_EQ(Ids(WaitFor("query")), c.ids);
  }
  // An empty id is refused and not taken to mean every session.
  Operate(nim_msglog_batch_status_delete_async, Parse(R"({"id": "", "to_type": 0})"), "delete");
  EXPECT_EQ(WaitFor("delete").code, 414);
  EXPECT_TRUE(NimTestDriver::TakeSentFrames().empty());
}

// The receipt carries the time of in-500. The read call is answered only through the hub's
// receipt_ack, matched by seq, unlike the delete, which sends nothing.
TEST_F(MessageLogTest, BatchReadSendsAReceiptOfTheNewestReceivedMessage) {
  FillLog();
  Operate(nim_msglog_batch_status_read_async, Parse(R"({"id": "s_li", "to_type": 0})"), "read");
  Json::Value receipt = TakeSent("receipt");
  EXPECT_EQ(receipt["to_accid"].asString(), "s_li");
  EXPECT_EQ(receipt["msg_time"].asInt64(), 500);
  Json::Value ack;
  ack["seq"] = receipt["seq"];
  ack["code"] = 200;
  ack["to_accid"] = "s_li";
  ack["msg_time"] = 500;
  Deliver(Frame("receipt_ack", ack));
  EXPECT_EQ(WaitFor("read").code, 200);

  // The other direction: s_li has read up to 400. It reaches the status callback as a list, with
  // msg_time renamed to msg_timetag.
  Json::Value notify;
  notify["from_id"] = "s_li";
  notify["session_id"] = "s_li";
  notify["msg_time"] = 400;
  Deliver(Frame("receipt_notify", notify));
  SdkRecorder::Record status = WaitFor("status");
  EXPECT_EQ(status.json["content"][0]["talk_id"].asString(), "s_li");
  EXPECT_EQ(status.json["content"][0]["msg_timetag"].asInt64(), 400);
}

}  // namespace
