/*
 * Checks the bridge manager from both ends: loading and unloading a library by path, and what its
 * wrappers pass to the live room behind them. The loading tests use files beside the test program,
 * one of them through a whole room session with the room manager. The others put a recording
 * object in place through UseLiveRoom and compare what it was handed. The manager is shared by the
 * whole process, so each test finishes with UnInit and the next starts with nothing loaded.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "foundation/base_thread_manager.h"
#include "rtc/controller/zego_room_manager.h"
#include "rtc/rtc_start_up.h"
#include "rtc/zego_bridge_manager.h"
#include "tests/support/wait_until.h"
#include "zego_bridge/zego_live_room_imp.h"

namespace {

ZegoBridgeManager& Bridge() { return *ZegoBridgeManager::GetInstance(); }

// The names passed in carry no file suffix, so InitFrom has to find the library from the bare
// path.
QString BesideTheTests(const char* name) {
  return QCoreApplication::applicationDirPath() + "/" + name;
}

// Every wrapper answers as when nothing is loaded.
void ExpectNotLoadedAnswers() {
  EXPECT_FALSE(Bridge().Loaded());
  EXPECT_FALSE(Bridge().LoginRoom("r1", "Room", 1));
  EXPECT_FALSE(Bridge().LogoutRoom());
  EXPECT_EQ(Bridge().RequestJoinLive(), 0);
  EXPECT_FALSE(Bridge().IsPublishing());
  EXPECT_TRUE(Bridge().GetMicDevices().empty());
  EXPECT_TRUE(Bridge().GetSpeakerDevices().empty());
  EXPECT_TRUE(Bridge().GetCameraDevices().empty());
  EXPECT_EQ(Bridge().GetDefaultMicId(), "");
  EXPECT_EQ(Bridge().GetDefaultSpeakerId(), "");
  EXPECT_EQ(Bridge().GetMicVolume("m1"), 0);
  EXPECT_EQ(Bridge().GetSpeakerVolume("s1"), 0);
  EXPECT_EQ(Bridge().GetCaptureSoundLevel(), 0.0f);
  // These calls return nothing to compare; the check is that they come back without a library
  // behind them.
  Bridge().Login("Teacher", "t1");
  Bridge().StartPublishing("Room", "s1", 0);
  Bridge().MixStream("mixed", {"s1"});
  Bridge().Logout();
}

TEST(ZegoBridgeManagerTest, AMissingOrForeignLibraryLeavesEveryCallAtItsDefault) {
  const QString paths[] = {BesideTheTests("no_such_bridge"),
                           BesideTheTests("zego_bridge_without_export")};
  // A path with no file and a library without the expected export must end the same way: InitFrom
  // returns false and Loaded stays false.
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(Bridge().InitFrom(path));
    ExpectNotLoadedAnswers();
    Bridge().UnInit();
  }
}

// The library built beside the program, loaded by name: its object answers over
// the SDK, and its events reach the room manager on the UI-helper thread.
TEST(ZegoBridgeManagerTest, TheLibraryLoadsByNameWorksAndUnloadsAgain) {
  BaseThreadManager threads;
  // The login result and stream updates are delivered on this thread, so it must run before the
  // first login.
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  // The second round shows that UnInit leaves the manager fit to load again, and that a fresh
  // login works on the new library.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    // First as start-up loads it, from the program's folder, then by an explicit path.
    if (cycle == 0) {
      Bridge().Init();
    } else {
      ASSERT_TRUE(Bridge().InitFrom(BesideTheTests("zego_bridge")));
    }
    ASSERT_TRUE(Bridge().Loaded());
    // A second load keeps the first library and its live room.
    ASSERT_TRUE(Bridge().InitFrom(BesideTheTests("zego_bridge")));
    const unsigned char sign[32] = {};
    Bridge().SetAppInfo(1, sign);
    Bridge().SetLogDir(u"/tmp/vexa-zego-log");
    Bridge().Login("Teacher", "t1");

    // The room manager keeps the callback beyond this round, so the callback shares ownership of
    // the promise. A promise cannot be copied, which a copyable callback needs, hence the shared
    // pointer.
    auto login = std::make_shared<std::promise<int>>();
    ZegoRoomConfig config;
    config.anchor = true;
    config.first_stream_id = "first";
    config.mixed_stream_id = "mixed";
    ZegoRoomManager::GetInstance()->SetRoomConfig(config);
    ZegoRoomManager::GetInstance()->SetLoginResultCallback(
        [login](int code) { login->set_value(code); });
    ASSERT_TRUE(ZegoRoomManager::GetInstance()->LoginRoom("r1", "Room"));
    // Taking the future after LoginRoom is fine even if the code has already arrived: the
    // promise's shared state holds the value.
    auto result = login->get_future();
    ASSERT_EQ(result.wait_for(kTestDeadline), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    ZegoRoomManager::GetInstance()->StartPublish();
    // Publishing is confirmed later by an event, so the test waits for the anchor's own stream to
    // show up in the mix list.
    ASSERT_TRUE(WaitUntil([] {
      return ZegoRoomManager::GetInstance()->MixList() == std::vector<std::string>{"first"};
    }));
    EXPECT_TRUE(Bridge().IsPublishing());

    // Leaving goes through the bridge, so it comes before UnInit; afterwards its calls would reach
    // nothing.
    ZegoRoomManager::GetInstance()->LeaveRoom();
    Bridge().UnInit();
    ExpectNotLoadedAnswers();
  }
  threads.StopAllThreads();
}

// Records what the manager hands the live room and answers with set texts.
class RecordingLiveRoom : public ZegoLiveRoomImp {
public:
  void MixStream(const char* output_stream_id, const char* inputs_json) override {
    mixes.push_back(std::string(output_stream_id) + " " + inputs_json);
  }
  std::string GetAudioInputDeviceList() override { return device_text; }
  void SetAppInfo(uint32_t app_id, const unsigned char* app_sign) override {
    // The sign is raw bytes with no terminator, so exactly 32 are read. A null pointer is recorded
    // as "none".
    signs.push_back(app_sign == nullptr
                        ? "none"
                        : std::to_string(app_id) + " " +
                              std::string(reinterpret_cast<const char*>(app_sign), 32));
  }

  std::vector<std::string> mixes;
  std::string device_text;
  std::vector<std::string> signs;
};

// A sign of 32 bytes arrives whole, while 33 and 31 bytes both arrive as a null pointer; nothing
// is cut or padded.
TEST(ZegoBridgeManagerTest, OnlyASignOfExactly32BytesIsHandedOn) {
  RecordingLiveRoom room;
  Bridge().UseLiveRoom(&room);
  const std::string sign(32, 's');
  ConfigureZegoBridge(7, sign, u"/tmp/vexa-zego-log");
  ConfigureZegoBridge(7, sign + "s", u"/tmp/vexa-zego-log");
  ConfigureZegoBridge(7, std::string(31, 's'), u"/tmp/vexa-zego-log");
  // The room lives on this test's stack, so the manager must let go of it before the test returns.
  // What it recorded can still be read afterwards.
  Bridge().UnInit();
  EXPECT_EQ(room.signs, (std::vector<std::string>{"7 " + sign, "none", "none"}));
}

// An empty list travels as the text null, not as a null pointer or an empty array. The quote
// inside the second id comes out escaped, so the text stays valid JSON.
TEST(ZegoBridgeManagerTest, MixInputsTravelAsAJsonArrayOrNull) {
  RecordingLiveRoom room;
  Bridge().UseLiveRoom(&room);
  Bridge().MixStream("mixed", {});
  Bridge().MixStream("mixed", {"a", "b\"c"});
  Bridge().UnInit();
  EXPECT_EQ(room.mixes, (std::vector<std::string>{"mixed null", R"(mixed ["a","b\"c"])"}));
}

TEST(ZegoBridgeManagerTest, DeviceTextsBecomeMapsOfTextNamesAndBadTextNone) {
  struct Case {
    const char* text;
    ZegoDeviceMap expected;
  };
  // Only a JSON object gives devices; an array, a bare string or broken text gives an empty map.
  // The escaped and the raw UTF-8 form of a name give the same text. In the last row the leading
  // comment is accepted, and the number, object and null values are dropped while "a" stays.
  const Case cases[] = {
      {"null", {}},
      {"not json", {}},
      {R"(["a","b"])", {}},
      {"\"text\"", {}},
      {R"({"b":"Bee","a":"\u58f0"})", {{"a", u"\u58f0"}, {"b", u"Bee"}}},
      {"{\"a\":\"\xe5\xa3\xb0\"}", {{"a", u"\u58f0"}}},
      {"// devices\n{\"a\":\"A\",\"n\":5,\"o\":{},\"z\":null}", {{"a", u"A"}}},
  };
  RecordingLiveRoom room;
  Bridge().UseLiveRoom(&room);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same room answers every row, so GetMicDevices has to ask again each time instead of
    // keeping an earlier answer.
    room.device_text = c.text;
    EXPECT_EQ(Bridge().GetMicDevices(), c.expected);
  }
  Bridge().UnInit();
}

}  // namespace
