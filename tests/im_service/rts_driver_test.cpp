/*
 * Runs RtsManager against a scripted hub, looking at both the requests it sends and the events it
 * passes to observers. A session is set up in three steps: the start request is answered, the peer
 * accepts, and the connection is reported. Only then do the data tests exchange frames on it. The
 * invitation and request tests need no connected session, since they look at a single message each
 * way.
 */
#include <functional>

#include "im/service/manager/rts_manager.h"
#include "platform/nim/nim_json.h"
#include "im_driver_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::RtsManager;

class RtsDriverTest : public ImDriverTest {
protected:
  // A session started towards peer and accepted by it; its id.
  std::string ConnectedSession(const std::string& peer, const std::string& session_id) {
    // Lives on the stack and is captured by reference, so the start callback has to be waited for
    // before this method returns.
    Heard<std::string> started;
    rts_->StartRts(5, peer, nim_comp::RtsStartOptions(),
                   [&](int code, const std::string& id, int, const std::string&) {
                     started.Add(std::to_string(code) + " " + id);
                   });
    const Json::Value start = WaitSent("rts_start");
    EXPECT_EQ(start["to"].asString(), peer);
    Json::Value result;
    result["code"] = 200;
    // The id is chosen by the test and given out in the answer, so later frames and expectations
    // can name it.
    result["session_id"] = session_id;
    result["channel_type"] = 5;
    Answer(start, "rts_start_result", result);
    EXPECT_TRUE(WaitUntil([&] { return started.Size() == 1; }));
    Json::Value ack;
    ack["type"] = "rts_ack_notify";
    ack["session_id"] = session_id;
    ack["channel_type"] = 5;
    ack["accept"] = true;
    ack["from_id"] = peer;
    // The acceptance goes out before the connection report, the order in which a peer's answer
    // leads to a connected channel.
    Deliver(ack);
    Json::Value connect;
    connect["type"] = "rts_connect_notify";
    connect["session_id"] = session_id;
    connect["channel_type"] = 5;
    connect["code"] = 200;
    connect["info"] = "{}";
    Deliver(connect);
    // No observer here reports these two notifications, so there is no list to wait on; the fence
    // lets them be handled before a test sends data.
    Fence();
    return session_id;
  }

  static void DeliverData(const std::string& session_id, const std::string& from,
                          const std::string& data) {
    Json::Value frame;
    frame["type"] = "rts_data_notify";
    frame["session_id"] = session_id;
    // Data frames name channel type 1, although the session itself was started with type 5.
    frame["channel_type"] = 1;
    frame["from_id"] = from;
    frame["data"] = data;
    Deliver(frame);
  }

  RtsManager* rts_ = RtsManager::GetInstance();
};

TEST_F(RtsDriverTest, DataTravelsBothWaysAndEachPieceCarriesItsOwnSession) {
  Heard<std::string> received;
  removers_ += rts_->RegRecDataCb(
      [&](const std::string& id, int, const std::string& uid, const std::string& data) {
        received.Add(id + "|" + uid + "|" + data);
      });
  // Two sessions are open at once, so a piece credited to the wrong one would show in the expected
  // id and sender.
  const std::string first = ConnectedSession("stu01", "00000000000000a1");
  const std::string second = ConnectedSession("stu02", "00000000000000b2");

  DeliverData(first, "stu01", "page 1");
  // This id was never started. Placed between two real frames, it shows that a stray frame is
  // dropped without holding up the one after it.
  DeliverData("00000000000000ff", "stu03", "not ours");
  DeliverData(second, "stu02", "page 2");
  // A dropped frame gives nothing to wait for, so the fence is what makes its absence from the
  // list meaningful.
  Fence();
  EXPECT_EQ(received.Values(), (std::vector<std::string>{"00000000000000a1|stu01|page 1",
                                                         "00000000000000b2|stu02|page 2"}));

  rts_->SendData(first, 1, "draw 1,2", "stu01");
  const Json::Value sent = WaitSent("rts_data");
  EXPECT_EQ(sent["session_id"].asString(), first);
  EXPECT_EQ(sent["data"].asString(), "draw 1,2");
  EXPECT_EQ(sent["to"].asString(), "stu01");
}

TEST_F(RtsDriverTest, AnInvitationCarriesItsCustomInfoAndChannelId) {
  Heard<std::string> invitations;
  removers_ += rts_->RegStartNotifyCb([&](const std::string& id, int type, const std::string& uid,
                                          const std::string& info, const std::string& channel) {
    invitations.Add(id + "|" + std::to_string(type) + "|" + uid + "|" + info + "|" + channel);
  });
  Json::Value start;
  start["type"] = "rts_start_notify";
  start["session_id"] = "00000000000000c3";
  start["channel_type"] = 5;
  start["from_id"] = "stu01";
  start["custom_info"] = "lesson";
  start["channel_id"] = "ch-9";
  Deliver(start);
  // Waits for the observer because the notification is delivered asynchronously; the entry is then
  // compared as one joined string, which also fixes the order of the arguments.
  ASSERT_TRUE(WaitUntil([&] { return invitations.Size() == 1; }));
  EXPECT_EQ(invitations.Values()[0], "00000000000000c3|5|stu01|lesson|ch-9");
}

TEST_F(RtsDriverTest, OperationsSendTheirRequestsUnchanged) {
  struct Case {
    std::function<void()> call;
    const char* type;
    const char* fields;
  };
  // Each row pairs a call with the fields it must produce. In the Ack row the three flags false,
  // true, true become "accept": false as a boolean but "data_record": 1 and "audio_record": 1 as
  // numbers. The callbacks are null because only the outgoing request is looked at.
  const Case cases[] = {
      {[this] { rts_->Ack("00000000000000d4", 5, false, true, true, nullptr); }, "rts_ack",
       "{\"session_id\": \"00000000000000d4\", \"channel_type\": 5, \"accept\": false,"
       " \"data_record\": 1, \"audio_record\": 1}"},
      {[this] { rts_->Control("00000000000000d4", "pause", nullptr); }, "rts_control",
       "{\"session_id\": \"00000000000000d4\", \"info\": \"pause\"}"},
      {[this] { rts_->CreateConf("room-1", "vexa-pc", nullptr); }, "rts_create_conf",
       "{\"name\": \"room-1\", \"custom_info\": \"vexa-pc\"}"},
      {[this] { rts_->JoinConf("room-1", 1, nullptr); }, "rts_join_conf",
       "{\"name\": \"room-1\", \"data_record\": 1}"},
      {[this] { rts_->Hangup("00000000000000d4", nullptr); }, "rts_hangup",
       "{\"session_id\": \"00000000000000d4\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    c.call();
    Json::Value sent = WaitSent(c.type);
    // Version, type and sequence number wrap each request and are not the operation's own. With
    // them removed the rest is compared as a whole, so an extra field fails the row just as a
    // missing one does.
    for (const char* envelope : {"v", "type", "seq"}) {
      sent.removeMember(envelope);
    }
    EXPECT_EQ(sent, nim::ReadJsonObject(c.fields));
  }
}

}  // namespace
