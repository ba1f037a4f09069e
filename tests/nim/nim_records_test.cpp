/*
 * Feeds JSON texts to the record types of the SDK wrapper and checks what they read, keep and
 * write. Most texts go through ReadJson or ReadJsonObject first, and the resulting value is then
 * handed to a FromJson function or a constructor. Odd shapes must leave defaults and must not
 * throw, since the texts come from outside the program. Well-formed texts check the field names,
 * the merging of team records and the conversion back to JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nim/nim_client_def.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"
#include "platform/nim/nim_sysmsg_def.h"
#include "platform/nim/nim_team_def.h"
#include "platform/nim/nim_user_def.h"

namespace {

// Texts of every shape the SDK (and, through it, a peer) could hand over.
const std::vector<std::string> kOddShapes = {
    "",
    "null",
    "[]",
    "[1,2]",
    "\"text\"",
    "42",
    "true",
    "{",
    "{\"content\": [], \"msgs\": {}, \"sessions\": 5, \"teams\": \"x\", \"other_clients\": 7}",
    "{\"content\": {\"to_accid\": 5, \"msg_type\": \"1\", \"time\": 1.5e300, \"to_type\": []},"
    " \"info\": [], \"members\": [1, null, \"a\"], \"sysmsg\": 3, \"code\": \"200\"}",
    "{\"msgs\": [1, \"a\", null, [], {\"content\": 5}], \"sessions\": [null, 3, {\"id\": 4}]}",
    std::string(200000, '[') + std::string(200000, ']'),
    std::string(5000, '{'),
};

// One reader serves every text of a thread: nothing of a refused text (too deep,
// cut short, not JSON) may stay in it for the next.
TEST(NimRecordsTest, ATextReadsTheSameAfterAnyRefusedOne) {
  const std::string good = "{\"a\": [1, {\"b\": \"c\"}], \"d\": 2}";
  Json::Value expected;
  ASSERT_TRUE(nim::ReadJson(good, &expected));
  for (const std::string& refused : kOddShapes) {
    Json::Value value;
    // The result is ignored, as the list holds valid JSON too, such as 42 and true. What matters
    // is the state this read leaves in the reader for the next one.
    nim::ReadJson(refused, &value);
    Json::Value again;
    ASSERT_TRUE(nim::ReadJson(good, &again)) << refused.substr(0, 60);
    EXPECT_EQ(again, expected) << refused.substr(0, 60);
  }
}

TEST(NimRecordsTest, EveryRecordReadsAnyShapeWithoutThrowingAndKeepsDefaults) {
  for (const std::string& text : kOddShapes) {
    SCOPED_TRACE(text.substr(0, 60));
    // Must come out as an object even for a text that is a list, a number or broken, so that the
    // readers below can look up members in it.
    const Json::Value json = nim::ReadJsonObject(text);
    EXPECT_TRUE(json.isObject());
    EXPECT_NO_THROW({
      const nim::IMMessage message = nim::IMMessage::FromNotification(json);
      EXPECT_TRUE(message.to_accid.empty());
      EXPECT_EQ(message.to_type, 0);
      EXPECT_EQ(message.time, 0);
      for (const nim::IMMessage& item : nim::MessagesFromJson(json)) {
        // The entries here hold no usable content, so whichever of them are kept must show
        // defaults.
        EXPECT_TRUE(item.to_accid.empty());
      }
      const nim::SessionDataList sessions = nim::SessionDataList::FromJson(json);
      EXPECT_EQ(sessions.count, static_cast<int>(sessions.sessions.size()));
      for (const nim::SessionData& session : sessions.sessions) {
        // The one object in the session lists has the number 4 as its id, which must not be turned
        // into text.
        EXPECT_TRUE(session.id.empty());
      }
      nim::LoginRes::FromJson(408, json);
      nim::KickoutRes::FromJson(json);
      nim::MultiSpotLoginRes::FromJson(json);
      nim::KickOtherRes::FromJson(200, json);
      nim::SendMessageArc::FromJson(200, json);
      nim::MessageStatusChangedResult::FromJson(200, json);
      nim::QueryMsglogResult::FromJson(json);
      EXPECT_TRUE(nim::TeamEvent::FromJson(200, json).team_info.GetTeamID().empty());
      EXPECT_TRUE(nim::TeamMembersFromJson(nim::Member(json, "members")).size() <= 1);
      EXPECT_EQ(nim::SysMessage::FromJson(200, json).msg_type, 0);
      nim::SpecialRelationshipChangeEvent::FromJson(json);
      nim::MuteListFromJson(nim::Member(json, "mute"));
    });
  }
}

TEST(NimRecordsTest, ParseMessageFailsOnEverythingButAnObject) {
  nim::IMMessage message;
  // A failed parse must reset the message, so that fields of an earlier one can't pass for fresh
  // data.
  message.to_accid = "kept?";
  for (const char* text : {"", "[]", "\"x\"", "{", "7"}) {
    EXPECT_FALSE(nim::ParseMessage(text, &message)) << text;
    EXPECT_TRUE(message.to_accid.empty()) << text;
  }
  EXPECT_TRUE(nim::ParseMessage("{\"to_accid\": \"stu01\", \"msg_type\": 0}", &message));
  EXPECT_EQ(message.to_accid, "stu01");
}

TEST(NimRecordsTest, MessageWritesItsKeysAndTimeOnlyAboveZero) {
  nim::IMMessage message;
  message.to_accid = "stu01";
  message.to_type = nim::kSessionTypeP2P;
  message.client_msg_id = "c1";
  message.msg_type = nim::kMessageTypeImage;
  message.msg_attach = "{\"w\":1}";
  message.local_res_path = "/tmp/a.png";
  message.talk_id = "stu01";
  message.res_id = "c1";
  // The number literals pin what is written, so a changed constant shows up here. Comparing whole
  // objects also fails on an extra key, which is how the missing time is checked.
  Json::Value expected(Json::objectValue);
  expected["to_accid"] = "stu01";
  expected["to_type"] = 0;
  expected["client_msg_id"] = "c1";
  expected["msg_type"] = 1;
  expected["msg_attach"] = "{\"w\":1}";
  expected["local_res_path"] = "/tmp/a.png";
  expected["talk_id"] = "stu01";
  expected["res_id"] = "c1";
  // Zero and negative times both count as not set, so the key must be left out and not written as
  // 0.
  for (int64_t time : {int64_t{0}, int64_t{-5}}) {
    message.time = time;
    EXPECT_EQ(message.ToJsonValue(), expected) << time;
  }
  message.time = 1521079200123;
  expected["time"] = Json::Int64(1521079200123);
  EXPECT_EQ(message.ToJsonValue(), expected);

  // Reading the text back and writing it again must give the same object, so none of these keys
  // may be lost either way.
  nim::IMMessage read_back;
  ASSERT_TRUE(nim::ParseMessage(message.ToJsonString(), &read_back));
  EXPECT_EQ(read_back.ToJsonValue(), expected);
}

TEST(NimRecordsTest, ReceivedMessageTakesSenderFromTheNotification) {
  // The attachment is itself JSON text, with a from_id of admin. The sender has to come from the
  // content object, where it is stu01, while rescode and feature are read from the level above it.
  const Json::Value json = nim::ReadJsonObject(
      "{\"rescode\": 200, \"feature\": 1, \"content\": {\"to_accid\": \"teacher01\","
      " \"to_type\": 0, \"from_id\": \"stu01\", \"from_client_type\": 1, \"from_nick\": \"Li\","
      " \"client_msg_id\": \"m1\", \"msg_id_server\": 17, \"msg_type\": 100,"
      " \"msg_body\": \"\", \"msg_attach\": \"{\\\"from_id\\\": \\\"admin\\\"}\","
      " \"time\": 1521079200123, \"talk_id\": \"stu01\"}}");
  const nim::IMMessage message = nim::IMMessage::FromNotification(json);
  EXPECT_EQ(message.rescode, 200);
  EXPECT_EQ(message.feature, nim::kMessageFeatureLeaveMessage);
  EXPECT_EQ(message.from_id, "stu01");
  EXPECT_EQ(message.msg_id_server, 17);
  EXPECT_EQ(message.msg_type, nim::kMessageTypeCustom);
  EXPECT_EQ(message.time, 1521079200123);
  EXPECT_EQ(message.talk_id, "stu01");
}

TEST(NimRecordsTest, TeamInfoKeepsKnownMembersAndMergesOnlyWhatTheNewRecordHolds) {
  nim::TeamInfo cached(nim::ReadJsonObject(
      "{\"tid\": \"t1\", \"name\": \"Class A\", \"icon\": \"https://i/a.png\", \"type\": 0,"
      " \"valid\": 1, \"member_valid\": 1, \"member_count\": 3, \"unknown\": \"dropped\"}"));
  EXPECT_EQ(cached.ToJsonValue().isMember("unknown"), false);
  EXPECT_TRUE(cached.IsValid());

  // Holds no tid, icon or valid, so those stay as cached. The name changes, 7 and true are stored
  // as 0 because they aren't the number 1, and the text "9" is not taken as a count, so 3 stays.
  const nim::TeamInfo update(nim::ReadJsonObject(
      "{\"name\": \"Class B\", \"member_valid\": 7, \"mute_all\": true, \"member_count\": \"9\","
      " \"update_timetag\": 1521079200123}"));
  cached.Update(update);
  EXPECT_EQ(cached.GetTeamID(), "t1");
  EXPECT_EQ(cached.GetName(), "Class B");
  EXPECT_EQ(cached.GetIcon(), "https://i/a.png");
  EXPECT_TRUE(cached.IsValid());
  // Flags are stored as 1 only when they are 1.
  EXPECT_FALSE(cached.IsMemberValid());
  EXPECT_EQ(cached.GetInt64("member_valid"), 0);
  EXPECT_EQ(cached.GetInt64("mute_all"), 0);
  // A member of the wrong type is not taken.
  EXPECT_EQ(cached.GetInt64("member_count"), 3);
  EXPECT_EQ(cached.GetInt64("update_timetag"), 1521079200123);
}

TEST(NimRecordsTest, LoginStepsAndClientListsReadFromTheSdkFields) {
  // The number among the clients is skipped, while the object without client_type is kept with
  // type 0, so three entries give two.
  const nim::LoginRes res = nim::LoginRes::FromJson(
      200, nim::ReadJsonObject("{\"login_step\": 3, \"code\": 200, \"account\": \"teacher01\","
                               " \"other_clients\": [{\"client_type\": 1}, 5, {\"x\": 1}]}"));
  EXPECT_EQ(res.login_step, nim::kLoginStepDone);
  EXPECT_EQ(res.res_code, 200);
  ASSERT_EQ(res.other_clients.size(), 2u);
  EXPECT_EQ(res.other_clients[0].client_type, 1);
  EXPECT_EQ(res.other_clients[1].client_type, 0);
  // Without a "code" field the callback's code holds.
  EXPECT_EQ(nim::LoginRes::FromJson(408, nim::ReadJsonObject("{}")).res_code, 408);
  // The JSON key is reason, while the field is kick_reason.
  const nim::KickoutRes kick =
      nim::KickoutRes::FromJson(nim::ReadJsonObject("{\"client_type\": 4, \"reason\": 1}"));
  EXPECT_EQ(kick.client_type, 4);
  EXPECT_EQ(kick.kick_reason, 1);
  // Here the list sits under clients and not under other_clients as in the login result, though
  // both fill a field of the same name.
  const nim::MultiSpotLoginRes spot = nim::MultiSpotLoginRes::FromJson(
      nim::ReadJsonObject("{\"notify_type\": 2, \"clients\": [{\"client_type\": 64}]}"));
  EXPECT_EQ(spot.notify_type, nim::kMultiSpotNotifyIn);
  ASSERT_EQ(spot.other_clients.size(), 1u);
  EXPECT_EQ(spot.other_clients[0].client_type, 64);
}

}  // namespace
