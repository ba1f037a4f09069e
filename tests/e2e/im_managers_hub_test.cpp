/*
 * Drives the session, audio/video, call and chat room managers against the development hub and
 * checks both ends of each exchange. StudentControl makes the simulated student act, the managers'
 * callbacks put what the teacher's side hears into Awaited values, and StudentGot polls the frames
 * the hub kept for the student. Each test runs inside the login and logout of ImHubLoginTest. The
 * managers are shared instances, so the tests take their observers and callbacks off again.
 */
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <string>
#include <tuple>

#include "e2e_environment.h"
#include "im/service/callback/vchat_callback.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_vchat.h"
#include "im/service/manager/chatroom_manager.h"
#include "im/service/manager/login_manager.h"
#include "im/service/manager/rts_manager.h"
#include "im/service/manager/session_manager.h"
#include "im/service/manager/vchat_manager.h"
#include "im_hub_login.h"
#include "tests/support/demo_data.h"

namespace {

// Parse errors are dropped: a text that is not JSON at all leaves a null value, whose "code" reads
// as 0 and so never passes for 200.
Json::Value ReadObject(const std::string& text) {
  Json::Value value;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

// A test control of the hub for the simulated student; its answer's "code".
int StudentControl(const std::string& what, const Json::Value& body) {
  const std::string path = std::string("/_control/hub/students/") + kDemoStudent + "/" + what;
  return ReadObject(Control().Post(path, Json::FastWriter().write(body)))["code"].asInt();
}

// The frames the hub kept for the simulated student in a family of test controls.
std::vector<Json::Value> StudentFrames(const std::string& state_path) {
  std::vector<Json::Value> frames;
  const Json::Value state = ReadObject(Control().Get(state_path));
  // On a const value a missing member reads as null, and iterating over null yields nothing, so a
  // student without frames gives an empty list.
  for (const Json::Value& frame : state["students"][kDemoStudent]) {
    frames.push_back(frame);
  }
  return frames;
}

// Fetches the state anew on each poll until one frame matches or the wait runs out. A frame kept
// from an earlier step matches as well, so the condition has to be specific to the step under
// test.
bool StudentGot(const std::string& state_path,
                const std::function<bool(const Json::Value&)>& match) {
  return WaitUntil([&] {
    for (const Json::Value& frame : StudentFrames(state_path)) {
      if (match(frame)) {
        return true;
      }
    }
    return false;
  });
}

// The IM managers over the SDK, logged in to the development service's hub as
// the demo teacher.
class ImManagersHubTest : public ImHubLoginTest {
protected:
  // The caller picks the message id because the acknowledgement carries it back as msg_id, which
  // ties an ack to its text.
  static void SendText(const std::string& client_msg_id, const std::string& text) {
    nim_comp::SessionManager::SendMsg(
        nim_comp::SessionManager::CreateTextMessage(kDemoStudent, nim::kSessionTypeP2P,
                                                    client_msg_id, text, nim::MessageSetting()),
        "", nullptr);
  }
};

TEST_F(ImManagersHubTest, AStudentsReplyReachesTheReceivedMessageObserverExactlyOnce) {
  nim_comp::SessionManager* sessions = nim_comp::SessionManager::GetInstance();
  Awaited<nim::SendMessageArc> acks;
  Awaited<nim::IMMessage> replies;
  // Both observers are in place before the first send, so neither the ack nor the reply can slip
  // past them.
  ObserverRemover remove_acks =
      sessions->RegSendMsgAckCb([acks](const nim::SendMessageArc& arc) { acks.Set(arc); });
  ObserverRemover remove_replies =
      sessions->RegReceiveMsgCb([replies](const nim::IMMessage& message) { replies.Set(message); });

  SendText("e2e-managers-1", "第一题");
  const std::optional<nim::SendMessageArc> ack = acks.Wait();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->rescode, 200);
  EXPECT_EQ(ack->msg_id, "e2e-managers-1");
  EXPECT_EQ(ack->talk_id, kDemoStudent);
  ASSERT_TRUE(replies.WaitCount(1, kTestDeadline));

  // The student answers in order, so a repeated first reply would come before this one.
  SendText("e2e-managers-2", "第二题");
  ASSERT_TRUE(replies.WaitCount(2, kTestDeadline));
  const std::vector<nim::IMMessage> received = replies.Values();
  // WaitCount is content with two or more values, so the exact size matters. A repeated first
  // reply either makes three values here or takes the second place, where the search for 第二题 below
  // fails.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].from_id, kDemoStudent);
  EXPECT_EQ(received[0].talk_id, kDemoStudent);
  EXPECT_EQ(received[0].to_accid, kTeacher);
  EXPECT_EQ(received[0].feature, nim::kMessageFeatureDefault);
  // The reply quotes the text it answers, so searching the body shows which question it belongs
  // to.
  EXPECT_NE(received[0].msg_body.find("第一题"), std::string::npos);
  EXPECT_NE(received[1].msg_body.find("第二题"), std::string::npos);
  remove_acks();
  remove_replies();
}

TEST_F(ImManagersHubTest, TheTeacherAndAStudentSeeEachOthersJoinLeaveAndVolumeInARoom) {
  ASSERT_TRUE(nim::VChat::Init(""));
  nim_comp::RegisterVChatCallbacks();
  nim_comp::VChatManager* vchat = nim_comp::VChatManager::GetInstance();
  Awaited<int> connected;
  Awaited<std::string> heard;
  // Joins, leaves and volumes go into one list as text, which lets the test compare their order as
  // well as their content: a volume of 60 becomes "volume s_lin_xiaoyu 60".
  vchat->SetSessionCallbacks(
      [connected](int code) { connected.Set(code); },
      [heard](const std::string& account, bool joined) {
        heard.Set((joined ? "joined " : "left ") + account);
      },
      [heard](int, const std::map<std::string, int>& statuses) {
        for (const auto& entry : statuses) {
          heard.Set("volume " + entry.first + " " + std::to_string(entry.second));
        }
      });
  const std::string room = "e2e-room-1";
  Awaited<int> created;
  vchat->CreateRoom(room, "vexa-pc",
                    [created](int code, int64_t, const std::string&) { created.Set(code); });
  EXPECT_EQ(created.Wait(), 200);
  Awaited<int64_t> joined;
  ASSERT_TRUE(vchat->JoinRoom(2, room, "", false, "s-1",
                              [joined](int code, int64_t channel_id, const std::string&) {
                                // A refused join becomes -1, so the one check for a value above 0
                                // covers both the code and the channel id.
                                joined.Set(code == 200 ? channel_id : -1);
                              }));
  ASSERT_TRUE(joined.Wait().has_value());
  // Wait hands back the first value each time, so this second call returns at once with the same
  // id.
  EXPECT_GT(*joined.Wait(), 0);
  EXPECT_EQ(connected.Wait(), 200);

  Json::Value body;
  body["channel"] = room;
  // The same body is reused and changed through the test: with only the channel the student
  // enters, with a volume it speaks, and with join set to false it leaves.
  ASSERT_EQ(StudentControl("room", body), 200);
  body["volume"] = 60;
  ASSERT_EQ(StudentControl("room_volume", body), 200);
  // The join and the volume must both have arrived before the student leaves, or the order
  // compared below would not be settled.
  ASSERT_TRUE(heard.WaitCount(2, kTestDeadline));
  // The level given here is what the student must see: a room_volume frame whose first speaker is
  // the teacher at 99.
  vchat->SetAudioVolume(99, true);
  EXPECT_TRUE(StudentGot("/_control/hub/room/state", [](const Json::Value& frame) {
    const Json::Value& speaker = frame["speakers"][0u];
    return frame["type"].asString() == "room_volume" && speaker["account"].asString() == kTeacher &&
           speaker["volume"].asInt() == 99;
  }));
  body.removeMember("volume");
  body["join"] = false;
  ASSERT_EQ(StudentControl("room", body), 200);
  ASSERT_TRUE(heard.WaitCount(3, kTestDeadline));
  // The whole list is compared, so an extra or repeated event fails the test just as a missing one
  // does.
  EXPECT_EQ(heard.Values(),
            (std::vector<std::string>{"joined s_lin_xiaoyu", "volume s_lin_xiaoyu 60",
                                      "left s_lin_xiaoyu"}));

  // The student comes back so that it is in the room when the teacher ends the session and can be
  // told of it.
  body["join"] = true;
  ASSERT_EQ(StudentControl("room", body), 200);
  EXPECT_TRUE(StudentGot("/_control/hub/room/state", [](const Json::Value& frame) {
    return frame["type"].asString() == "room_user_joined" &&
           frame["account"].asString() == kTeacher;
  }));
  vchat->End("s-1");
  EXPECT_TRUE(StudentGot("/_control/hub/room/state", [](const Json::Value& frame) {
    return frame["type"].asString() == "room_user_offline" &&
           frame["account"].asString() == kTeacher;
  }));
  // The manager outlives the test, so without this the callbacks would go on receiving the events
  // of later sessions.
  vchat->SetSessionCallbacks(nullptr, nullptr, nullptr);
  body["join"] = false;
  // This only tidies the room up, so the answer is not checked.
  StudentControl("room", body);
}

// A NetEase call's session carries the lesson's audio/video: the student's
// video reaches the frame store whichever side rang.
TEST_F(ImManagersHubTest, TheStudentsVideoShowsInANeteaseCallWhicheverSideRang) {
  constexpr int kDataAndMedia = 5;
  ASSERT_TRUE(nim::VChat::Init(""));
  nim_comp::RegisterVChatCallbacks();
  nim_comp::RtsManager* rts = nim_comp::RtsManager::GetInstance();
  for (bool teacher_rings : {true, false}) {
    SCOPED_TRACE(teacher_rings ? "the teacher rang" : "the student rang");
    // Made anew for each turn: Wait returns the first value it holds, so a shared one would give
    // the second turn the first call's id.
    Awaited<std::string> session;
    // Answers the offer when the student rings. Its Ack callback and the StartRts callback below
    // fill the same value, so the rest of the loop does not care who rang.
    ObserverRemover remove_offer = rts->RegStartNotifyCb(
        [rts, session](const std::string& session_id, int, const std::string&, const std::string&,
                       const std::string&) {
          rts->Ack(session_id, kDataAndMedia, true, true, true,
                   [session](int code, const std::string& id, int, bool) {
                     session.Set(code == 200 ? id : "");
                   });
        });
    if (teacher_rings) {
      rts->StartRts(kDataAndMedia, kDemoStudent, nim_comp::RtsStartOptions(),
                    [session](int code, const std::string& id, int, const std::string&) {
                      session.Set(code == 200 ? id : "");
                    });
    } else {
      Json::Value call;
      call["to"] = kTeacher;
      call["vendor"] = "netease";
      const std::string path = std::string("/_control/calls/students/") + kDemoStudent + "/call";
      ASSERT_EQ(ReadObject(Control().Post(path, Json::FastWriter().write(call)))["code"], 200);
    }
    const std::optional<std::string> id = session.Wait();
    // Comes before the assertion, which would otherwise leave the test with the observer still
    // registered.
    remove_offer();
    // No value means the wait ran out, and an empty id means that the call was answered with
    // another code than 200.
    ASSERT_TRUE(id.has_value() && !id->empty());
    // Room for 320 by 240 pixels at four bytes each, 307200 bytes.
    std::vector<uint8_t> out(320 * 240 * 4);
    int64_t last = 0;
    EXPECT_TRUE(WaitUntil([&] {
      // Passed by address, so they are set again on each poll rather than carried over from the
      // one before.
      int width = 320, height = 240;
      return nim_comp::VChatManager::GetInstance()->GetVideoFrameStore().GetVideoFrame(
          kDemoStudent, &last, out.data(), out.size(), &width, &height, false, true);
    }));
    Awaited<int> ended;
    // The frame check above is an EXPECT, so the call is hung up even when no video came, and the
    // next turn does not start during this call.
    rts->Hangup(*id, [ended](int code, const std::string&) { ended.Set(code); });
    EXPECT_EQ(ended.Wait(), 200);
  }
}

TEST_F(ImManagersHubTest, TheTeacherAndAStudentTalkInAChatRoom) {
  nim_comp::ChatroomManager* rooms = nim_comp::ChatroomManager::GetInstance();
  const int64_t room_id = 880001;
  // Enter results, texts and notes share one list, so the comparison near the end also covers the
  // order between the three observers.
  Awaited<std::string> heard;
  ObserverRemover remove_enter =
      rooms->RegEnterCb([heard](int64_t, int, int code, const nim_chatroom::ChatRoomInfo& info,
                                const nim_chatroom::ChatRoomMemberInfo&) {
        heard.Set("enter " + std::to_string(code) + " " + info.creator_id_);
      });
  ObserverRemover remove_msg =
      rooms->RegReceiveMsgCb([heard](int64_t, const nim_chatroom::ChatRoomMessage& msg) {
        heard.Set("text " + msg.from_id_ + " " + msg.msg_attach_);
      });
  ObserverRemover remove_note = rooms->RegReceiveNotificationCb(
      [heard](int64_t, const nim_chatroom::ChatRoomNotification& note) {
        // front() needs at least one target; each note expected in this test names one.
        heard.Set("note " + std::to_string(note.id_) + " " + note.target_ids_.front());
      });
  Awaited<std::string> ticket;
  // Entering takes two steps: the request brings the enter data, and Enter passes it on. A refusal
  // hands over an empty string, so only a wait that runs out leaves no value.
  rooms->RequestEnter(room_id, [ticket](int code, const std::string& enter_data) {
    ticket.Set(code == 200 ? enter_data : "");
  });
  ASSERT_TRUE(ticket.Wait().has_value());
  ASSERT_TRUE(rooms->Enter(room_id, *ticket.Wait(), Json::Value()));
  ASSERT_TRUE(heard.WaitCount(2, kTestDeadline));  // the enter event and our own entry note

  Json::Value body;
  body["room_id"] = static_cast<Json::Int64>(room_id);
  // The student has to be in the room before it writes; its entry and its text are the third and
  // fourth events heard.
  ASSERT_EQ(StudentControl("chatroom", body), 200);
  body["attach"] = "老师好";
  ASSERT_EQ(StudentControl("chatroom_msg", body), 200);
  rooms->SendMsg(room_id, nim_comp::ChatroomManager::CreateRoomMessage(0, "e2e-room-msg-1",
                                                                       "同学们好", Json::Value()));
  // The teacher's own message does not show up in the heard list, so its arrival is checked at the
  // student's end. Waiting here also makes sure that the hub has it before the history is asked
  // for.
  EXPECT_TRUE(StudentGot("/_control/hub/chatroom/state", [](const Json::Value& frame) {
    return frame["type"].asString() == "chatroom_msg" &&
           frame["msg"]["msg_attach"].asString() == "同学们好" &&
           frame["msg"]["from_id"].asString() == kTeacher;
  }));
  Awaited<std::string> history;
  // Goes to the SDK by function name with JSON in and out. With a limit of 1 the answer holds the
  // teacher's text, which was sent after the student's 老师好.
  nim_chatroom::ChatRoom::Forward(
      "nim_chatroom_get_msg_history_online_async", room_id, R"({"limit": 1})",
      [history](int64_t, int code, const std::string& json) {
        history.Set(std::to_string(code) + " " +
                    nim::ReadJsonObject(json)["msgs"][0]["msg_attach"].asString());
      },
      "");
  EXPECT_EQ(history.Wait(), std::string("200 同学们好"));
  Awaited<int> kicked;
  rooms->KickMember(room_id, kDemoStudent, "", [kicked](int64_t, int code) { kicked.Set(code); });
  EXPECT_EQ(kicked.Wait(), 200);
  // The kick's answer and its note come through separate callbacks, so the fifth event is awaited
  // on its own before the lists are compared.
  ASSERT_TRUE(heard.WaitCount(5, kTestDeadline));
  EXPECT_EQ(heard.Values(),
            (std::vector<std::string>{"enter 200 t_wang_demos", "note 301 t_wang_demos",
                                      "note 301 s_lin_xiaoyu", "text s_lin_xiaoyu 老师好",
                                      "note 313 s_lin_xiaoyu"}));
  // The room's other operations reach the hub, and their answers pass the SDK's frame checks.
  // (The student is out by now: a temporary mute finds nobody.)
  const std::tuple<const char*, const char*, int> operations[] = {
      {"nim_chatroom_set_member_attribute_async", R"({"account": "s_lin_xiaoyu", "attribute": -2})",
       200},
      {"nim_chatroom_temp_mute_member_async", R"({"account": "s_lin_xiaoyu", "duration": 60})",
       404},
      {"nim_chatroom_update_my_role_async", R"({"nick": "王老师"})", 200},
      {"nim_chatroom_update_room_info_async", R"({"info": {"announcement": "请准时上课"}})", 200},
      {"nim_chatroom_queue_offer_async", R"({"key": "hand", "value": "s_lin_xiaoyu"})", 200},
      {"nim_chatroom_queue_list_async", "{}", 200},
      {"nim_chatroom_queue_poll_async", "{}", 200},
      {"nim_chatroom_queue_drop_async", "{}", 200},
  };
  // The operations run one at a time, each answered before the next, so the offer is settled
  // before the queue is listed, polled and dropped. Each turn has its own Awaited, and a missing
  // answer compares unequal to the code and is reported with the operation's name.
  for (const auto& [name, params, code] : operations) {
    Awaited<int> answered;
    nim_chatroom::ChatRoom::Forward(
        name, room_id, params,
        [answered](int64_t, int answer, const std::string&) { answered.Set(answer); }, "");
    EXPECT_EQ(answered.Wait(), code) << name;
  }
  rooms->Exit(room_id);
  remove_enter();
  remove_msg();
  remove_note();
}

}  // namespace
