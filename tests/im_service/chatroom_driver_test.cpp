/*
 * Drives ChatroomManager with the test driver answering as the hub, and checks which Qt signals
 * UIChatroomCallback emits as a result. A typical test enters kRoom, delivers JSON frames and
 * compares the lines of a SignalLog with the expected text. Frames are handled away from the
 * test's thread, so a test calls SignalLog::Take before it looks at anything the callbacks
 * produced. The manager is a singleton that outlives each test, while the adapter is created anew
 * in SetUp.
 */
#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "im/service/callback/chatroom_ui_callback.h"
#include "im/service/manager/chatroom_manager.h"
#include "im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::ChatroomManager;

// Expected lines such as "exit 4200 2" spell this number out, so a change here must be made there
// too.
constexpr int64_t kRoom = 4200;

// What the adapter's signals carried, as text, in arrival on the test's thread.
class SignalLog {
public:
  // The adapter is both sender and context object: the lambdas run on the thread it belongs to,
  // and the connections end when it is destroyed. They capture this, so no signal may be delivered
  // once the log is gone.
  SignalLog(UIChatroomCallback* adapter, std::function<void()> fence) : fence_(std::move(fence)) {
    QObject::connect(adapter, &UIChatroomCallback::SignalReceiveMsgTypeText, adapter,
                     [this](std::string text, std::string from, std::string nick) {
                       Add("text " + text + " " + from + " " + nick);
                     });
    QObject::connect(
        adapter, &UIChatroomCallback::SignalReceiveMsgTypeMeeting, adapter,
        [this](std::string attach, std::string from) { Add("meeting " + attach + " " + from); });
    QObject::connect(adapter, &UIChatroomCallback::SignalReceiveMsgTypeNotification, adapter,
                     [this](int id, std::string account, std::string nick) {
                       Add("note " + std::to_string(id) + " " + account + " " + nick);
                     });
    QObject::connect(adapter, &UIChatroomCallback::SignalEnterRoom, adapter,
                     [this](int code, int step, int64_t room_id, std::string creator) {
                       Add("enter " + std::to_string(code) + " " + std::to_string(step) + " " +
                           std::to_string(room_id) + " " + creator);
                     });
    QObject::connect(adapter, &UIChatroomCallback::SignalExitRoom, adapter,
                     [this](int64_t room_id, int reason) {
                       Add("exit " + std::to_string(room_id) + " " + std::to_string(reason));
                     });
  }
  void Add(const std::string& line) { lines_.push_back(line); }
  // Every signal emitted before has arrived: the UI-helper thread is idle and the
  // queued calls have run.
  std::vector<std::string> Take() {
    // The order matters. The fence lets the UI-helper thread finish emitting, which posts the
    // queued calls, and processEvents then runs them; the other way round, a call posted during
    // the fence could be missing from the result.
    fence_();
    QCoreApplication::processEvents();
    std::vector<std::string> lines;
    // The swap leaves lines_ empty, so the next Take returns only what came after this one.
    lines.swap(lines_);
    return lines;
  }

private:
  std::function<void()> fence_;
  std::vector<std::string> lines_;
};

class ChatroomDriverTest : public ImDriverTest {
protected:
  void SetUp() override {
    ImDriverTest::SetUp();
    adapter_ = std::make_unique<UIChatroomCallback>();
  }

  // Enters kRoom through the manager, the driver answering as the hub.
  void EnterRoom() {
    // Heard locks around its values, so the callback may add from another thread while the test
    // polls Size.
    Heard<std::string> requested;
    rooms_->RequestEnter(kRoom, [&](int code, const std::string& enter_data) {
      requested.Add(std::to_string(code) + " " + enter_data);
    });
    // The frame is kept because Answer copies its "seq" into the reply.
    const Json::Value request = WaitSent("chatroom_request_enter");
    EXPECT_EQ(request["room_id"].asInt64(), kRoom);
    Json::Value ticket;
    ticket["code"] = 200;
    ticket["room_id"] = static_cast<Json::Int64>(kRoom);
    ticket["enter_data"] = "ticket-1";
    Answer(request, "chatroom_request_enter_result", ticket);
    // A failed ASSERT leaves only EnterRoom; the test that called it runs on with the failure
    // recorded.
    ASSERT_TRUE(WaitUntil([&] { return requested.Size() == 1; }));
    EXPECT_EQ(requested.Values()[0], "200 ticket-1");

    // Entering takes two steps: the first request yields enter_data, and Enter presents it to the
    // hub in a second frame.
    ASSERT_TRUE(rooms_->Enter(kRoom, "ticket-1", Json::Value()));
    const Json::Value enter = WaitSent("chatroom_enter");
    EXPECT_EQ(enter["enter_data"].asString(), "ticket-1");
    Json::Value entered;
    entered["code"] = 200;
    entered["room_id"] = static_cast<Json::Int64>(kRoom);
    entered["info"]["id"] = static_cast<Json::Int64>(kRoom);
    entered["info"]["creator_id"] = kTeacher;
    entered["member"]["account_id"] = kTeacher;
    // This returns before the answer has been handled. A test that needs the room entered calls
    // Take afterwards, whose fence waits for that.
    Answer(enter, "chatroom_enter_result", entered);
  }

  static void DeliverMsg(int msg_type, const std::string& attach) {
    Json::Value frame;
    frame["type"] = "chatroom_msg";
    frame["room_id"] = static_cast<Json::Int64>(kRoom);
    frame["msg"]["room_id"] = static_cast<Json::Int64>(kRoom);
    frame["msg"]["from_id"] = "stu01";
    frame["msg"]["from_nick"] = "Lin";
    frame["msg"]["msg_type"] = msg_type;
    frame["msg"]["msg_attach"] = attach;
    frame["msg"]["client_msg_id"] = "m1";
    frame["msg"]["time"] = 5;
    Deliver(frame);
  }

  ChatroomManager* rooms_ = ChatroomManager::GetInstance();
  std::unique_ptr<UIChatroomCallback> adapter_;
};

TEST_F(ChatroomDriverTest, EnteringGivesOneEnterSignalWithTheRoomsCreator) {
  // The log is connected before EnterRoom here, because the enter signal itself is under test.
  SignalLog log(adapter_.get(), &Fence);
  Heard<int> steps;
  removers_ +=
      rooms_->RegEnterCb([&](int64_t, int step, int, const nim_chatroom::ChatRoomInfo&,
                             const nim_chatroom::ChatRoomMemberInfo&) { steps.Add(step); });
  EnterRoom();
  // Take comes first because its fence also makes sure that the observer has run before steps is
  // read. The creator in the line is creator_id from the "info" part of the answer.
  EXPECT_EQ(log.Take(), std::vector<std::string>{"enter 200 5 4200 teacher01"});
  EXPECT_EQ(steps.Values(), std::vector<int>{ChatroomManager::kEnterDone});
}

TEST_F(ChatroomDriverTest, OnlyTextsAndClassMessagesReachTheWindow) {
  EnterRoom();
  SignalLog log(adapter_.get(), &Fence);
  // The enter signal may still arrive after the log is connected, so this Take drops it and the
  // cases start with an empty log.
  log.Take();
  struct Case {
    int msg_type;
    std::string attach;
    std::string heard;
  };
  // A message of type 100 passes only if its attachment is a JSON object with "type" 10, as a
  // number or as the string "10", and an object under "data". So "10x", a "data" of 5 and an array
  // around a good object all give nothing. What passes is handed on unchanged.
  const Case cases[] = {
      {0, "hello", "text hello stu01 Lin"},
      {100, R"({"type":10,"data":{}})", R"(meeting {"type":10,"data":{}} stu01)"},
      {100, R"({"type":"10","data":{"cmd":1}})", R"(meeting {"type":"10","data":{"cmd":1}} stu01)"},
      {100, R"({"type":11,"data":{}})", ""},
      {100, R"({"type":10,"data":5})", ""},
      {100, R"({"type":"10x","data":{}})", ""},
      {100, R"([{"type":10,"data":{}}])", ""},
      {100, "not json", ""},
      {5, "hello", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attach);
    DeliverMsg(c.msg_type, c.attach);
    const std::vector<std::string> heard = log.Take();
    // An empty heard means no signal at all, which is an empty vector and not a vector holding one
    // empty string.
    EXPECT_EQ(heard,
              c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
  }
}

TEST_F(ChatroomDriverTest, NotificationsKicksAndSentMessages) {
  EnterRoom();
  SignalLog log(adapter_.get(), &Fence);
  log.Take();
  Json::Value note;
  note["type"] = "chatroom_notify";
  note["room_id"] = static_cast<Json::Int64>(kRoom);
  note["notification"]["id"] = 301;
  note["notification"]["operator"] = "stu01";
  // The two arrays are paired by index, and one notification gives one signal for each target: the
  // first pair becomes "note 301 stu01 nstu01".
  for (const char* account : {"stu01", "stu02", "stu03"}) {
    note["notification"]["target"].append(account);
    note["notification"]["tarNick"].append(std::string("n") + account);
  }
  Deliver(note);

  // The text of a room message travels in msg_attach. Sending it gives no signal, so "hi all" is
  // absent from the lines expected below.
  rooms_->SendMsg(kRoom, ChatroomManager::CreateRoomMessage(0, "c-1", "hi all", Json::Value()));
  const Json::Value sent = WaitSent("chatroom_send_msg");
  EXPECT_EQ(sent["msg"]["msg_attach"].asString(), "hi all");
  EXPECT_EQ(sent["msg"]["client_msg_id"].asString(), "c-1");

  Json::Value kicked;
  kicked["type"] = "chatroom_exit_notify";
  kicked["room_id"] = static_cast<Json::Int64>(kRoom);
  kicked["reason"] = 2;
  Deliver(kicked);
  // Out of the room: its messages are not ours any more.
  DeliverMsg(0, "after the kick");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"note 301 stu01 nstu01", "note 301 stu02 nstu02",
                                                  "note 301 stu03 nstu03", "exit 4200 2"}));
}

TEST_F(ChatroomDriverTest, AGoneAdapterIsNoLongerCalled) {
  EnterRoom();
  auto other = std::make_unique<UIChatroomCallback>();
  SignalLog log(other.get(), &Fence);
  log.Take();
  // Under AddressSanitizer a handler left behind would touch freed memory here.
  adapter_.reset();
  DeliverMsg(0, "still here");
  // Exactly one line: the remaining adapter is still served after the other has gone.
  EXPECT_EQ(log.Take(), std::vector<std::string>{"text still here stu01 Lin"});
}

TEST_F(ChatroomDriverTest, AClassMessageAlsoComesAsACustomSystemMessage) {
  SignalLog log(adapter_.get(), &Fence);
  struct Case {
    int msg_type;
    std::string attach;
    std::string heard;
  };
  // The 101 case repeats a well-formed attachment, so it is not the attachment that keeps it back.
  // The last case lacks "data" and is dropped, as it would be in a room message.
  const Case cases[] = {
      {100, R"({"type":10,"data":{"page":2}})", R"(meeting {"type":10,"data":{"page":2}} stu01)"},
      {101, R"({"type":10,"data":{}})", ""},
      {100, R"({"type":10})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attach);
    Json::Value frame;
    frame["type"] = "sysmsg";
    frame["sysmsg"]["msg_type"] = c.msg_type;
    frame["sysmsg"]["from_account"] = "stu01";
    frame["sysmsg"]["to_account"] = c.msg_type == 100 ? kTeacher : "team01";
    frame["sysmsg"]["time"] = 9;
    frame["sysmsg"]["attach"] = c.attach;
    Deliver(frame);
    EXPECT_EQ(log.Take(),
              c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
  }
}

}  // namespace
