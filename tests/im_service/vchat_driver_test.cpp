/*
 * Runs the audio/video manager on the SDK's test driver, with the test playing the hub: it waits
 * for a request the SDK sent, answers it, or delivers notices of members, volumes and hangups.
 * Results are read from the manager's callbacks and from its video frame store. Media timers run
 * on a test clock that is moved by hand, with fences around each move so that work already posted
 * is done. The manager and the driver keep their state between tests, so a test ends the rooms and
 * devices it opened and teardown removes the callbacks.
 */
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "im/service/callback/vchat_callback.h"
#include "platform/nim/nim_vchat.h"
#include "im/service/manager/vchat_manager.h"
#include "im/service/video/media_camera_device.h"
#include "im_driver_fixture.h"
#include "platform/nim/sdk/nim_test_driver.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::MediaCameraDevice;
using nim_comp::VChatManager;

// Each user of a device has a bit of its own, so one can end its use without ending the other's.
constexpr uint32_t kChannelBit = 4;
constexpr uint32_t kPagesBit = 1;

class VChatDriverTest : public ImDriverTest {
protected:
  // This static method hides the one of the base class, which therefore runs only because it is
  // called here.
  static void SetUpTestSuite() {
    ImDriverTest::SetUpTestSuite();
    ASSERT_TRUE(nim::VChat::Init(""));
    nim_comp::RegisterVChatCallbacks();
  }

  // The session callbacks hold this while the manager lives on, so they are removed before the
  // fixture is destroyed. Teardown also runs after a failed ASSERT, so the test clock is given up
  // even when a test stops early.
  void TearDown() override {
    NimTestDriver::UseTestClock(false);
    vchat_->SetSessionCallbacks(nullptr, nullptr, nullptr);
    vchat_->SetAudioLevelCallback(nullptr);
  }

  // The manager's session callbacks, recording what they heard as text.
  void ListenToSession() {
    vchat_->SetSessionCallbacks([this](int code) { heard_.Add("connect " + std::to_string(code)); },
                                [this](const std::string& account, bool joined) {
                                  heard_.Add((joined ? "joined " : "left ") + account);
                                },
                                [this](int self, const std::map<std::string, int>& statuses) {
                                  std::string text = "volume self " + std::to_string(self);
                                  // The map is walked in account order, which keeps the text the
                                  // same for the same volumes, such as "volume self 0 stu01=90".
                                  for (const auto& entry : statuses) {
                                    text += " " + entry.first + "=" + std::to_string(entry.second);
                                  }
                                  heard_.Add(text);
                                });
  }

  // Joins room through the manager, the driver answering as the hub.
  void Join(const std::string& room, int64_t channel_id) {
    // The callback refers to this local, so the method waits for it below before returning. A
    // failed ASSERT ends Join but not the test that called it.
    Heard<std::string> joined;
    ASSERT_TRUE(vchat_->JoinRoom(2, room, "", false, "session-1",
                                 [&](int code, int64_t channel, const std::string&) {
                                   joined.Add(std::to_string(code) + " " + std::to_string(channel));
                                 }));
    // JoinRoom only starts the join; its callback comes once the hub's answer to this request has
    // been handed back.
    const Json::Value request = WaitSent("room_join");
    EXPECT_EQ(request["channel"].asString(), room);
    Json::Value answer;
    answer["code"] = 200;
    answer["channel"] = room;
    answer["uid"] = 100000;
    // int64_t need not be the very type JsonCpp takes for 64-bit numbers, and the cast keeps the
    // choice of constructor unambiguous.
    answer["channel_id"] = static_cast<Json::Int64>(channel_id);
    Answer(request, "room_join_result", answer);
    ASSERT_TRUE(WaitUntil([&] { return joined.Size() == 1; }));
    EXPECT_EQ(joined.Values()[0], "200 " + std::to_string(channel_id));
  }

  // Serves joined and offline notices alike, so elapsed and reason are both filled whichever type
  // is sent.
  static void Member(const std::string& type, const std::string& room, const std::string& account,
                     int uid) {
    Json::Value frame;
    frame["type"] = type;
    frame["channel"] = room;
    frame["uid"] = uid;
    frame["account"] = account;
    frame["elapsed"] = 0;
    frame["reason"] = 0;
    Deliver(frame);
  }

  // channel_type decides whether the account's video is shown: the test below uses 5 for a call
  // with audio/video and 1 for a data-only conference.
  static void SessionMember(const std::string& session_id, int channel_type,
                            const std::string& account) {
    Json::Value frame;
    frame["type"] = "rts_member_notify";
    frame["session_id"] = session_id;
    frame["channel_type"] = channel_type;
    frame["accid"] = account;
    frame["change"] = 0;
    Deliver(frame);
  }

  // Whether account has a frame newer than *last; moves *last on.
  bool NewFrame(const std::string& account, int64_t* last) {
    // Four bytes for each pixel of a 320x240 ARGB image, 307200 in all; a smaller buffer would
    // make the fetch fail whether or not a frame is there.
    std::vector<uint8_t> out(320 * 240 * 4);
    int width = 320, height = 240;
    // The last two arguments ask for no mirroring and for ARGB rather than I420.
    return vchat_->GetVideoFrameStore().GetVideoFrame(account, last, out.data(), out.size(), &width,
                                                      &height, false, true);
  }

  // The first fence lets delivered notices take effect before time moves, and the second waits for
  // what the 100 ms made due.
  void Tick() {
    Fence();
    NimTestDriver::AdvanceClock(100);
    Fence();
  }

  VChatManager* vchat_ = VChatManager::GetInstance();
  Heard<std::string> heard_;
};

TEST_F(VChatDriverTest, ARoomTellsOfItsConnectionMembersAndVolumes) {
  ListenToSession();
  Heard<std::string> created;
  vchat_->CreateRoom("lesson-7", "vexa-pc", [&](int code, int64_t channel, const std::string&) {
    created.Add(std::to_string(code) + " " + std::to_string(channel));
  });
  const Json::Value create = WaitSent("room_create");
  EXPECT_EQ(create["channel"].asString(), "lesson-7");
  EXPECT_EQ(create["custom_info"].asString(), "vexa-pc");
  Json::Value answer;
  answer["code"] = 200;
  answer["channel"] = "lesson-7";
  answer["channel_id"] = 31;
  Answer(create, "room_create_result", answer);
  ASSERT_TRUE(WaitUntil([&] { return created.Size() == 1; }));
  EXPECT_EQ(created.Values()[0], "200 31");

  Join("lesson-7", 31);
  Member("room_user_joined", "lesson-7", "stu01", 100001);
  // Notices for a room that was not joined must be dropped, so "stu09" is missing from the
  // expected texts.
  Member("room_user_joined", "other-room", "stu09", 100009);
  Json::Value volume;
  volume["type"] = "room_volume";
  volume["channel"] = "lesson-7";
  volume["total"] = 90;
  // Indexing an empty JsonCpp value turns it into an array, so the first speaker needs no setup.
  volume["speakers"][0]["uid"] = 100001;
  volume["speakers"][0]["account"] = "stu01";
  volume["speakers"][0]["volume"] = 90;
  Deliver(volume);
  Member("room_user_offline", "lesson-7", "stu01", 100001);
  // All the notices have to be handled before the comparison, or a missing text would prove
  // nothing.
  Fence();
  // The local party is not among the speakers, so its own volume is 0; the total of 90 is not
  // passed on.
  EXPECT_EQ(heard_.Values(), (std::vector<std::string>{"connect 200", "joined stu01",
                                                       "volume self 0 stu01=90", "left stu01"}));

  // End takes the session id given to JoinRoom, while the request that goes out names the room.
  vchat_->End("session-1");
  EXPECT_EQ(WaitSent("room_leave")["channel"].asString(), "lesson-7");
}

TEST_F(VChatDriverTest, ARemotePartyShowsAsItsTestPatternAtTheLabelsSize) {
  NimTestDriver::UseTestClock(true);
  Join("lesson-8", 32);
  Member("room_user_joined", "lesson-8", "stu02", 100002);
  Fence();
  NimTestDriver::AdvanceClock(100);
  Fence();
  std::vector<uint8_t> out(320 * 240 * 4);
  int64_t last = 0;
  // Odd sizes are rounded down to even ones, as I420 halves its colour planes: 321x241 becomes
  // 320x240, which is just what the buffer holds.
  int width = 321, height = 241;
  ASSERT_TRUE(vchat_->GetVideoFrameStore().GetVideoFrame("stu02", &last, out.data(), out.size(),
                                                         &width, &height, false, true));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  // libyuv's ARGB lies in memory as blue, green, red, alpha, so the fourth byte is the first
  // pixel's alpha.
  EXPECT_EQ(out[3], 0xff) << "opaque ARGB";
  // The room is left before the next test moves the clock.
  vchat_->End("session-1");
  WaitSent("room_leave");
}

// A call's session with audio/video carries the other party's video as a room
// does, until it ends; a data-only conference shows no one.
TEST_F(VChatDriverTest, TheOtherPartyOfACallsSessionShowsAsItsTestPatternUntilItEnds) {
  NimTestDriver::UseTestClock(true);
  SessionMember("call-1", 5, "stu03");
  SessionMember("conference-1", 1, "stu04");
  Tick();
  int64_t last = 0;
  EXPECT_TRUE(NewFrame("stu03", &last));
  // A time of its own for this account: one already moved on by "stu03" could by itself make the
  // lookup fail.
  int64_t never = 0;
  EXPECT_FALSE(NewFrame("stu04", &never));

  Json::Value hangup;
  hangup["type"] = "rts_hangup_notify";
  hangup["session_id"] = "call-1";
  hangup["from_id"] = "stu03";
  Deliver(hangup);
  Tick();
  Tick();
  // last is the time of the frame taken before the hangup, so a pattern still running through the
  // two ticks would have left a newer frame and failed this check.
  EXPECT_FALSE(NewFrame("stu03", &last));
}

// The offscreen platform has no camera: the Qt camera lists none and refuses
// every path, so the local party is the SDK's test pattern.
TEST_F(VChatDriverTest, WithoutACameraTheLocalPartyIsTheTestPattern) {
  const nim_vchat_camera* camera = MediaCameraDevice::Instance()->Camera();
  char* devices = camera->devices(camera->context);
  EXPECT_STREQ(devices, "[]");
  // The list is a C string handed over to the caller, who releases it with free.
  std::free(devices);
  for (const char* path : {"", "/dev/video0", "vexa-camera-pattern"}) {
    // The SDK pattern's path is refused too, because the pattern belongs to the SDK and is no Qt
    // camera. The lambda captures nothing, so it can serve as a C function pointer.
    EXPECT_EQ(camera->start(
                  camera->context, path,
                  [](const char*, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr),
              MediaCameraDevice::kNoDevice)
        << path;
  }

  nim::VChat::SetCamera(camera);
  NimTestDriver::UseTestClock(true);
  const std::vector<nim_comp::VChatDeviceInfo> cameras =
      vchat_->GetDeviceList(VChatManager::kVideo);
  // The installed camera lists nothing, yet the manager still offers one device, the SDK's
  // pattern.
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_EQ(cameras[0].path, "vexa-camera-pattern");
  vchat_->StartDevice(VChatManager::kVideo, "", kChannelBit);
  Fence();
  NimTestDriver::AdvanceClock(100);
  Fence();
  std::vector<uint8_t> out(640 * 480 * 4);
  int64_t last = 0;
  // A size of 0 asks for the frame's own size, which comes back as 640x480. The empty account
  // below is the local party.
  int width = 0, height = 0;
  EXPECT_TRUE(vchat_->GetVideoFrameStore().GetVideoFrame("", &last, out.data(), out.size(), &width,
                                                         &height, false, true));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  vchat_->EndDevice(VChatManager::kVideo, kChannelBit, true);
  // The SDK keeps using the camera it was given, so the device is ended first and the camera taken
  // back after.
  nim::VChat::SetCamera(nullptr);
  Fence();  // the media timer stops before the next test moves the clock
}

TEST_F(VChatDriverTest, ADeviceStaysOpenWhileAnyUserNeedsIt) {
  // The started microphone speaks to the level callback; an ended one is silent.
  NimTestDriver::UseTestClock(true);
  Heard<int> levels;
  vchat_->SetAudioLevelCallback([&](int level) { levels.Add(level); });
  // Due timers of the SDK run before what is posted after them, so the fence follows the tick.
  auto microphone_runs = [&] {
    Fence();
    // Counted after a fence, so that a level still on its way from an earlier tick is not taken
    // for a new one.
    const size_t before = levels.Size();
    NimTestDriver::AdvanceClock(100);
    Fence();
    return levels.Size() > before;
  };
  vchat_->StartDevice(VChatManager::kAudioIn, "", kChannelBit);
  vchat_->StartDevice(VChatManager::kAudioIn, "", kPagesBit);
  EXPECT_TRUE(microphone_runs());
  // The users go from 4 and 1 to 1 alone and then to none; the microphone falls silent only at the
  // last step.
  vchat_->EndDevice(VChatManager::kAudioIn, kChannelBit, false);
  EXPECT_TRUE(microphone_runs());
  vchat_->EndDevice(VChatManager::kAudioIn, kPagesBit, false);
  EXPECT_FALSE(microphone_runs());

  vchat_->StartDevice(VChatManager::kAudioIn, "", kChannelBit);
  // With true the device closes whoever still uses it: kPagesBit never started it here, and
  // kChannelBit has not ended.
  vchat_->EndDevice(VChatManager::kAudioIn, kPagesBit, true);
  EXPECT_FALSE(microphone_runs());
}

TEST_F(VChatDriverTest, TheDefaultDeviceFollowsTheRememberedPathWhileItIsListed) {
  // The driver's list holds for the whole process, which is why a list with a speaker is put back
  // at the end.
  NimTestDriver::SetDevices(VChatManager::kAudioOut,
                            R"([{"path":"spk-a","name":"A"},{"path":"spk-b","name":"B"}])");
  struct Case {
    std::string remembered;
    int type;
    int index;
    std::string path;
  };
  // A path is remembered under kAudioOutChat and found for both output types. "spk-b" is listed
  // second and gives index 1; "gone" is not listed, so the first device is taken.
  const Case cases[] = {
      {"spk-b", VChatManager::kAudioOut, 1, "spk-b"},
      {"spk-b", VChatManager::kAudioOutChat, 1, "spk-b"},
      {"gone", VChatManager::kAudioOut, 0, "spk-a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    vchat_->SetDevicePath(c.remembered, VChatManager::kAudioOutChat);
    // Starting from -1 tells a written index 0 from one left untouched.
    int index = -1;
    std::string path;
    EXPECT_TRUE(vchat_->GetDefaultDevicePath(c.type, &index, &path));
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(path, c.path);
  }
  NimTestDriver::SetDevices(VChatManager::kAudioOut, "[]");
  int index = -1;
  // With no device listed the call fails and also clears the path, which "x" makes visible.
  std::string path = "x";
  EXPECT_FALSE(vchat_->GetDefaultDevicePath(VChatManager::kAudioOut, &index, &path));
  EXPECT_TRUE(path.empty());
  NimTestDriver::SetDevices(VChatManager::kAudioOut, R"([{"path":"vexa-speaker","name":"S"}])");
}

TEST_F(VChatDriverTest, VolumesGoToTheSdkAndComeBack) {
  // The two values differ, so mixing up the two directions would be noticed.
  vchat_->SetAudioVolume(77, true);
  vchat_->SetAudioVolume(12, false);
  EXPECT_EQ(vchat_->GetAudioVolume(true), 77);
  EXPECT_EQ(vchat_->GetAudioVolume(false), 12);
}

}  // namespace
