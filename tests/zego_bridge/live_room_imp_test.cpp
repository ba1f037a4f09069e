/*
 * Tests the room object against a driver that takes the SDK's place and records its calls as text,
 * such as EnableMic(true). A test acts on the room and compares the calls recorded since its mark,
 * which pins both their arguments and their order. The driver also supplies the answers, devices
 * and events an SDK would give. Its state is shared by the tests, so the fixture resets it around
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "tests/support/wait_until.h"
#include "zego_bridge/zego_live_room_imp.h"

namespace {

using Calls = std::vector<std::string>;

const unsigned char kSign[32] = {1, 2, 3};

// The calls made after the mark, so a test sees only what its own step asked.
class LiveRoomImpTest : public ::testing::Test {
protected:
  void SetUp() override { ZegoSdkTestDriver::Reset(); }
  // UnInit comes first so that the adapter is detached while room_ still exists, and so that the
  // calls it makes are wiped by the Reset after it.
  void TearDown() override {
    room_.UnInit();
    ZegoSdkTestDriver::Reset();
  }

  void Mark() { mark_ = ZegoSdkTestDriver::Calls().size(); }
  // The local copy makes begin and end belong to the same vector. mark_ starts at 0, so without a
  // Mark this returns everything since SetUp. A Reset after Mark could leave mark_ past the end
  // and the range invalid.
  Calls Since() const {
    const Calls all = ZegoSdkTestDriver::Calls();
    return Calls(all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end());
  }
  void InitAndEnterRoom() {
    room_.SetAppInfo(7, kSign);
    room_.Init("Teacher", "t1", ZegoLiveRoomCallbacks());
    ASSERT_TRUE(room_.LoginRoom("r1", "Room", 1));
  }

  ZegoLiveRoomImp room_;
  size_t mark_ = 0;
};

const Calls kMediaSettings = {
    "SetPlayVolume(100, null)",
    "SetRoomConfig(true, true)",
    "SetVideoCaptureResolution(640, 480, 0)",
    "SetVideoEncodeResolution(640, 480, 0)",
    "SetVideoBitrate(600000, 0)",
    "SetVideoFPS(15, 0)",
};

TEST_F(LiveRoomImpTest, FirstInitSetsUpTheSdkAndALaterOneOnlyTheMediaSettings) {
  room_.SetLogDir("/tmp/nim");
  room_.SetAppInfo(1795447113, kSign);
  room_.Init("Teacher", "t1", ZegoLiveRoomCallbacks());
  Calls first = Since();
  // 12 calls of set-up and the 6 media settings make 18. The split matters because a later Init
  // repeats only the second part.
  ASSERT_EQ(first.size(), 18u);
  const Calls set_up(first.begin(), first.begin() + 12);
  EXPECT_EQ(set_up[0], "SetLogDirAndSize(/tmp/nim, 2097152)");
  EXPECT_EQ(set_up[1], "SetVerbose(true)");
  EXPECT_EQ(set_up[2], "SetBusinessType(0)");
  EXPECT_EQ(set_up[3], "SetUser(t1, Teacher)");
  EXPECT_EQ(set_up[4], "SetNetType(2)");
  EXPECT_EQ(set_up[5], "SetUseTestEnv(false)");
  EXPECT_EQ(set_up[6], "SetVideoCaptureFactory(null, 0)");
  EXPECT_EQ(set_up[7], "SetVideoFilterFactory(null, 0)");
  // Only the start is compared, since the text for the callback itself is not fixed. All three
  // callbacks are set before InitSDK, so its answer finds a receiver.
  EXPECT_EQ(set_up[8].rfind("SetLivePublisherCallback(", 0), 0u);
  EXPECT_EQ(set_up[9].rfind("SetLivePlayerCallback(", 0), 0u);
  EXPECT_EQ(set_up[10].rfind("SetRoomCallback(", 0), 0u);
  EXPECT_EQ(set_up[11], "InitSDK(1795447113, 32)");
  EXPECT_EQ(Calls(first.begin() + 12, first.end()), kMediaSettings);

  Mark();
  room_.Init("Other", "t2", ZegoLiveRoomCallbacks());
  EXPECT_EQ(Since(), kMediaSettings);
  EXPECT_EQ(ZegoSdkTestDriver::State().user_id, "t1");
}

TEST_F(LiveRoomImpTest, InitWithoutLogFolderLeavesTheSdkLogWhereItIs) {
  room_.Init("Teacher", "t1", ZegoLiveRoomCallbacks());
  EXPECT_EQ(Since().front(), "SetVerbose(true)");
  EXPECT_EQ(ZegoSdkTestDriver::State().app_id, 0u);
}

TEST_F(LiveRoomImpTest, UnInitDetachesTheAdapterOnlyWhenInitialised) {
  room_.UnInit();
  EXPECT_TRUE(Since().empty());

  // One number counts both events: an init answer adds 1 and a kick adds 100, so a final 1 means
  // one init answer and no kick.
  int init_results = 0;
  ZegoLiveRoomCallbacks callbacks;
  callbacks.on_init_sdk = [&init_results](int) { ++init_results; };
  callbacks.on_kick_out = [&init_results](int, std::string) { init_results += 100; };
  room_.Init("Teacher", "t1", callbacks);
  // Events may arrive after the call that causes them has returned, so the count is read only once
  // the driver is idle.
  ASSERT_TRUE(ZegoSdkTestDriver::WaitIdle(kTestDeadline));
  EXPECT_EQ(init_results, 1);

  Mark();
  room_.UnInit();
  EXPECT_EQ(Since(), (Calls{"SetLivePublisherCallback(null)", "SetLivePlayerCallback(null)",
                            "SetRoomCallback(null)", "UnInitSDK()"}));
  // The callbacks hold the local init_results by reference, while room_ outlives it. After UnInit
  // this kick must find no receiver and leave the count at 1.
  ZegoSdkTestDriver::KickOut(1);
  ASSERT_TRUE(ZegoSdkTestDriver::WaitIdle(kTestDeadline));
  EXPECT_EQ(init_results, 1);
}

TEST_F(LiveRoomImpTest, LoginTurnsDevicesOnAndLogoutTurnsAuxOff) {
  room_.Init("Teacher", "t1", ZegoLiveRoomCallbacks());
  Mark();
  EXPECT_TRUE(room_.LoginRoom("r1", "Room", 2));
  EXPECT_TRUE(room_.LogoutRoom());
  // A null room id is not stopped early: the devices are switched on and the SDK still gets the
  // call, but the login returns false.
  EXPECT_FALSE(room_.LoginRoom(nullptr, "Room", 2));
  EXPECT_EQ(Since(),
            (Calls{"EnableMic(true)", "EnableSpeaker(true)", "EnableCamera(true, 0)",
                   "LoginRoom(r1, 2, Room)", "EnableAux(false)", "LogoutRoom()", "EnableMic(true)",
                   "EnableSpeaker(true)", "EnableCamera(true, 0)", "LoginRoom(null, 2, Room)"}));
}

TEST_F(LiveRoomImpTest, PublishingFollowsTheSdkAnswerAndStopsWhatRuns) {
  const Calls kSettings = {"SetAudioChannelCount(2)", "SetVideoFPS(15, 0)",
                           "SetVideoBitrate(600000, 0)", "SetVideoCaptureResolution(640, 480, 0)",
                           "SetVideoEncodeResolution(640, 480, 0)"};
  const Calls kStop = {"StopPreview(0)", "StopPublishing(0, null, 0)", "SetPreviewView(null, 0)"};
  struct Case {
    const char* name;
    bool publishing_before;
    const char* stream_id;
    uintptr_t window;
    bool sdk_accepts;
    Calls expected;
    bool publishing_after;
  };
  auto join = [](std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  const Calls publish = {"StartPublishing(Lesson, s1, 2, )"};
  const Calls preview = {"SetPreviewView(9, 0)", "SetPreviewViewMode(2, 0)", "StartPreview(0)"};
  const Case cases[] = {
      {"no window, no preview", false, "s1", 0, true, join({kSettings, publish}), true},
      {"window previews first", false, "s1", 9, true, join({kSettings, preview, publish}), true},
      {"refused publish", false, "s1", 0, false, join({kSettings, publish}), false},
      {"empty id while publishing only stops", true, "", 0, true, kStop, false},
      {"empty id while idle does nothing", false, "", 0, true, {}, false},
      {"republish stops first", true, "s1", 0, true, join({kStop, kSettings, publish}), true},
  };
  InitAndEnterRoom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends what the previous case left running and restores the default answers, which accept the
    // preparatory publish of s0. The case's own answers follow, and Mark comes last, so only the
    // final StartPublishing is compared. A republish thus yields 3 stop calls, 5 settings and 1
    // publish, 9 in all.
    room_.StopPublishing();
    ZegoSdkTestDriver::SetAnswers(zego_sdk::Answers());
    if (c.publishing_before) {
      room_.StartPublishing("Lesson", "s0", nullptr);
      ASSERT_TRUE(room_.IsPublishing());
    }
    zego_sdk::Answers answers;
    answers.publish_accepted = c.sdk_accepts;
    ZegoSdkTestDriver::SetAnswers(answers);
    Mark();
    room_.StartPublishing("Lesson", c.stream_id, reinterpret_cast<void*>(c.window));
    EXPECT_EQ(Since(), c.expected);
    EXPECT_EQ(room_.IsPublishing(), c.publishing_after);
  }
}

TEST_F(LiveRoomImpTest, MixingTakesTheTextIdsOfAJsonArrayAndAlwaysUsesASequence) {
  const std::string too_long(512, 'x');
  struct Case {
    std::string inputs;
    std::vector<std::string> expected;
  };
  // Text that is not a JSON array gives no inputs, yet the mix is still sent. Within an array only
  // strings count, so numbers, nested values and null are skipped. A string of 512 characters is
  // dropped while its neighbour c stays, and comments around the array are accepted.
  const Case cases[] = {
      {R"(["a","b"])", {"a", "b"}},
      {"[]", {}},
      {"null", {}},
      {"not json", {}},
      {R"({"a":"b"})", {}},
      {"/* first */ [\"a\"] // end", {"a"}},
      {R"(["a",5,["x"],{"y":1},null,"b"])", {"a", "b"}},
      {"[\"" + too_long + "\",\"c\"]", {"c"}},
  };
  // Stopping is itself a mix request, one without inputs. It takes sequence 0 here, so the cases
  // below start at 1.
  room_.StopMixStream("mixed");
  auto requests = ZegoSdkTestDriver::MixRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].seq, 0);
  EXPECT_TRUE(requests[0].inputs.empty());

  int seq = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    room_.MixStream("mixed", c.inputs.c_str());
    requests = ZegoSdkTestDriver::MixRequests();
    const zego_sdk::MixRequest& request = requests.back();
    EXPECT_EQ(request.seq, seq++);
    EXPECT_EQ(request.inputs, c.expected);
    EXPECT_EQ(request.output, "mixed");
    EXPECT_FALSE(request.output_is_url);
    EXPECT_EQ(std::vector<int>(
                  {request.fps, request.bitrate, request.width, request.height, request.channels}),
              std::vector<int>({15, 600000, 640, 480, 2}));
    for (const auto& layout : request.layouts) {
      EXPECT_EQ(std::vector<int>({layout.top, layout.left, layout.bottom, layout.right}),
                std::vector<int>({0, 0, 480, 640}));
    }
  }
  // An output id the SDK's field cannot hold is not sent, yet uses its sequence.
  room_.MixStream(too_long.c_str(), "[]");
  room_.MixStream("mixed", "[]");
  requests = ZegoSdkTestDriver::MixRequests();
  // The eight cases used 1 to 8, so seq is now 9. The long id takes 9 without being sent, and the
  // mix after it gets 10, which is seq + 1. The requests sent are 0 to 8 and 10, so their number
  // is 10 as well.
  EXPECT_EQ(requests.back().seq, seq + 1);
  EXPECT_EQ(requests.size(), static_cast<size_t>(seq + 1));
}

TEST_F(LiveRoomImpTest, DeviceListsAreJsonObjectsOfIdToNameOrNull) {
  ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone, {});
  EXPECT_EQ(room_.GetAudioInputDeviceList(), "null");
  ZegoSdkTestDriver::SetDevices(zego_sdk::kMicrophone,
                                {{"m2", "Second"}, {"m1", "First"}, {"m2", "Again"}});
  ZegoSdkTestDriver::SetDevices(zego_sdk::kSpeaker, {{"s1", "\xe5\xa3\xb0"}});
  ZegoSdkTestDriver::SetDevices(zego_sdk::kCamera, {{"c\"1", "Cam"}});
  // The keys come out sorted, m1 before m2, and a repeated id keeps its last name, Again. Bytes
  // outside ASCII pass through unchanged, while a quote inside an id is escaped.
  EXPECT_EQ(room_.GetAudioInputDeviceList(), R"({"m1":"First","m2":"Again"})");
  EXPECT_EQ(room_.GetAudioOutputDeviceList(), "{\"s1\":\"\xe5\xa3\xb0\"}");
  EXPECT_EQ(room_.GetVideoDeviceList(), R"({"c\"1":"Cam"})");
}

TEST_F(LiveRoomImpTest, EmptyDeviceIdsReachTheSdkOnlyOnTheOutputSide) {
  ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::kMicrophone, "mic-default");
  // The 600 characters come back as 511, the most that a 512-byte buffer holds beside its
  // terminator.
  ZegoSdkTestDriver::SetDefaultDeviceId(zego_sdk::kSpeaker, std::string(600, 's'));
  room_.SetAudioInputDevice("");
  room_.SetMicDeviceVolume("", 30);
  room_.SetAudioInputDevice(nullptr);
  EXPECT_TRUE(Since().empty());
  room_.SetAudioOutputDevice("");
  room_.SetSpeakerDeviceVolume("", 30);
  EXPECT_EQ(Since(), (Calls{"SetAudioDevice(1, )", "SetSpeakerDeviceVolume(, 30)"}));

  EXPECT_EQ(room_.GetDefaultAudioInputDeviceId(), "mic-default");
  EXPECT_EQ(room_.GetDefaultAudioOutputDeviceId(), std::string(511, 's'));
}

TEST_F(LiveRoomImpTest, AppSignOfExactly32BytesAndAMissingSignAreTaken) {
  unsigned char sign[32];
  for (int i = 0; i < 32; ++i) {
    // The values 1 to 32 include no zero byte, so nothing but the length marks the end of the
    // sign.
    sign[i] = static_cast<unsigned char>(i + 1);
  }
  room_.SetAppInfo(5, sign);
  room_.SetAppInfo(6, nullptr);
  room_.Init("Teacher", "t1", ZegoLiveRoomCallbacks());
  EXPECT_EQ(ZegoSdkTestDriver::State().app_id, 6u);
  EXPECT_TRUE(ZegoSdkTestDriver::State().initialised);
}

}  // namespace
