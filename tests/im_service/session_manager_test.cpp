/*
 * Checks the parts of the session manager that need no hub: building message JSON, reading
 * attachments, the time gap, refusing bad ids and passing on relationship changes. Input and
 * result are compared directly, without waiting. The singleton is used only for operations it must
 * refuse, so the tests leave no request behind and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "im/service/manager/session_manager.h"
#include "im_test_threads.h"
#include "platform/nim/nim_json.h"

namespace {

using nim_comp::SessionManager;

// Comparing parsed values ignores key order and spacing, yet still shows a missing key, an extra
// key or a number written as a string.
Json::Value Parsed(const std::string& text) { return nim::ReadJsonObject(text); }

// A whole object is compared for the text and image builders, so an added key fails the test as
// surely as a missing one. The other builders are checked only for their type number.
TEST(SessionManagerTest, BuildersWriteTheMessageKeysExactly) {
  nim::MessageSetting no_settings;
  Json::Value text = Parsed(
      "{\"to_accid\": \"stu01\", \"to_type\": 0, \"client_msg_id\": \"c1\", \"msg_type\": 0,"
      " \"msg_body\": \"你好\", \"talk_id\": \"stu01\"}");
  EXPECT_EQ(Parsed(SessionManager::CreateTextMessage("stu01", 0, "c1", "你好", no_settings)), text);
  // The time key is written only when a time is passed; the first comparison had none.
  text["time"] = Json::Int64(1521079200123);
  EXPECT_EQ(Parsed(SessionManager::CreateTextMessage("stu01", 0, "c1", "你好", no_settings,
                                                     1521079200123)),
            text);
  // A time of -1 counts as no time and gives the same JSON as leaving the argument out.
  EXPECT_EQ(Parsed(SessionManager::CreateTextMessage("stu01", 0, "c1", "你好", no_settings, -1)),
            Parsed(SessionManager::CreateTextMessage("stu01", 0, "c1", "你好", no_settings)));

  nim::IMImage image;
  image.display_name = "a.png";
  image.file_extension = "png";
  image.md5 = "m";
  image.size = 10;
  image.width = 2;
  image.height = 3;
  nim::MessageSetting settings;
  settings.need_offline = 1;
  const Json::Value built = Parsed(
      SessionManager::CreateImageMessage("team9", 1, "c2", image, "/data/a.png", settings, 5));
  // The attachment is JSON text inside a string, so here key order and spacing do matter: ext, h,
  // md5, name, size, url, w. The url is written even while empty, res_id repeats the client id,
  // and need_offline appears as offline_flag.
  const Json::Value expected = Parsed(
      "{\"to_accid\": \"team9\", \"to_type\": 1, \"client_msg_id\": \"c2\", \"msg_type\": 1,"
      " \"msg_attach\": \"{\\\"ext\\\":\\\"png\\\",\\\"h\\\":3,\\\"md5\\\":\\\"m\\\","
      "\\\"name\\\":\\\"a.png\\\",\\\"size\\\":10,\\\"url\\\":\\\"\\\",\\\"w\\\":2}\","
      " \"local_res_path\": \"/data/a.png\", \"talk_id\": \"team9\", \"res_id\": \"c2\","
      " \"offline_flag\": 1, \"time\": 5}");
  EXPECT_EQ(built, expected);

  struct TypeCase {
    std::string json;
    int msg_type;
  };
  // Attachments are left at their defaults, because only msg_type is read back. A location has no
  // local path to pass.
  const TypeCase types[] = {
      {SessionManager::CreateTipMessage("s", 0, "c", "t", no_settings), nim::kMessageTypeTips},
      {SessionManager::CreateAudioMessage("s", 0, "c", {}, "/p", no_settings), 2},
      {SessionManager::CreateVideoMessage("s", 0, "c", {}, "/p", no_settings), 3},
      {SessionManager::CreateLocationMessage("s", 0, "c", {}, no_settings), 4},
      {SessionManager::CreateFileMessage("s", 0, "c", {}, "/p", no_settings), 6},
  };
  for (const TypeCase& c : types) {
    EXPECT_EQ(Parsed(c.json)["msg_type"].asInt(), c.msg_type);
  }
}

TEST(SessionManagerTest, AttachmentsAreReadOnlyForTheirTypeAndOnlyFromObjects) {
  nim::IMMessage message;
  message.msg_type = nim::kMessageTypeImage;
  message.msg_attach = "{\"w\": 640, \"h\": 480, \"url\": \"https://f/x.png\"}";
  nim::IMImage image;
  ASSERT_TRUE(SessionManager::ParseImageMessageAttach(message, &image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.url, "https://f/x.png");
  nim::IMFile file;
  // The attachment is a valid object, so the refusal comes from the message type alone.
  EXPECT_FALSE(SessionManager::ParseFileMessageAttach(message, &file));
  // Empty text, an array, a string, a cut-off object and a number: the type is right in these
  // cases, but the text is not a complete JSON object.
  for (const char* attach : {"", "[1]", "\"s\"", "{\"w\":", "7"}) {
    message.msg_attach = attach;
    EXPECT_FALSE(SessionManager::ParseImageMessageAttach(message, &image)) << attach;
  }
  message.msg_type = nim::kMessageTypeLocation;
  message.msg_attach = "{\"title\": \"room\", \"lat\": 1.5, \"lng\": \"x\"}";
  nim::IMLocation location;
  // A field of the wrong type does not fail the parse. The text "x" for lng reads as 0 while the
  // title and lat beside it are kept.
  ASSERT_TRUE(SessionManager::ParseLocationMessageAttach(message, &location));
  EXPECT_EQ(location.description, "room");
  EXPECT_EQ(location.latitude, 1.5);
  EXPECT_EQ(location.longitude, 0);
}

TEST(SessionManagerTest, TimeGapIsFiveMinutesInclusive) {
  EXPECT_FALSE(SessionManager::CheckTimeGap(1000, 1000));
  // 301000 - 1000 = 300000 ms, exactly five minutes, counts as a gap; one millisecond less,
  // 299999, does not.
  EXPECT_TRUE(SessionManager::CheckTimeGap(1000, 301000));
  EXPECT_FALSE(SessionManager::CheckTimeGap(1000, 300999));
}

TEST(SessionManagerTest, OperationsOnIdsThatCannotGoIntoARequestAreRefused) {
  SessionManager* sessions = SessionManager::GetInstance();
  // The ids are empty, climb to a parent folder, contain either kind of slash, or end in a control
  // character.
  for (const char* id : {"", "../x", "a/b", "a\\b", "t\x7f"}) {
    EXPECT_FALSE(sessions->DeleteRecentSession(0, id, "")) << id;
    EXPECT_FALSE(sessions->SetSessionTop(0, id, true, "")) << id;
    EXPECT_FALSE(sessions->ResetUnread(0, id, "")) << id;
    EXPECT_FALSE(sessions->SetTeamMute(id, true)) << id;
    // The callback is null, so the return value is the only sign of the refusal.
    EXPECT_FALSE(SessionManager::SetUserMute(id, true, nullptr)) << id;
  }
}

TEST(SessionManagerTest, RelationshipChangesReachTheirObserversInOrder) {
  struct Case {
    int type;
    const char* content;
    std::vector<std::string> heard;
  };
  // Type 1 carries a blacklist entry, type 2 a mute entry and type 3 both, with the mute observer
  // called first. Type 4 reaches neither observer, even though its content looks like a mute
  // entry.
  const Case cases[] = {
      {1, "{\"accid\": \"stu01\", \"black\": true}", {"black stu01 1"}},
      {2, "{\"accid\": \"stu01\", \"mute\": true}", {"mute stu01 1"}},
      {3,
       "{\"accid\": \"stu01\", \"mute\": true, \"black\": false}",
       {"mute stu01 1", "black stu01 0"}},
      {4, "{\"accid\": \"stu01\", \"mute\": true}", {}},
      // An object without the entry's keys reads as an empty entry.
      {2, "{\"text\": \"{\\\"accid\\\": \\\"stu02\\\", \\\"mute\\\": 1}\"}", {"mute  0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> heard;
    nim::SpecialRelationshipChangeEvent event;
    event.type = c.type;
    // The content is handed over as a parsed object here; the event after the loop holds it as
    // text.
    event.content = Parsed(c.content);
    SessionManager::OnSpecialRelationshipChanged(
        event,
        [&](const nim::MuteListInfo& info) {
          heard.push_back("mute " + info.accid + " " + std::to_string(info.set_mute));
        },
        [&](const nim::BlackListInfo& info) {
          heard.push_back("black " + info.accid + " " + std::to_string(info.set_black));
        });
    EXPECT_EQ(heard, c.heard);
  }
  // The entry may also come as its JSON text.
  nim::SpecialRelationshipChangeEvent text_event;
  text_event.type = 2;
  // A Json::Value made from a string holds that string and not the object it describes, so the
  // handler has to parse it itself.
  text_event.content = Json::Value("{\"accid\": \"stu02\", \"mute\": true}");
  std::string muted;
  // The blacklist observer may be null for an event that concerns only muting.
  SessionManager::OnSpecialRelationshipChanged(
      text_event, [&](const nim::MuteListInfo& info) { muted = info.accid; }, nullptr);
  EXPECT_EQ(muted, "stu02");
}

}  // namespace
