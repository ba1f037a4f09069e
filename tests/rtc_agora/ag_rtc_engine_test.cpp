/*
 * Checks the engine wrapper by the exact call texts it leaves in the Agora SDK test driver, and
 * the video path by the frames that arrive at registered views. A settings test empties the
 * driver's call list, calls the wrapper and compares the list in order. For video, a view
 * registers under an id, the engine gets that id as its canvas handle, and frames come back to the
 * view as Qt events. Engine and driver are shared by the process, so the fixture releases and
 * resets them around each test.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "platform/agora_rtc/rtc_video_frame_event.h"
#include "platform/video_views/video_view_registry.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/agora/agora_device_manager.h"
#include "tests/support/wait_until.h"

namespace {

using Calls = std::vector<std::string>;

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
    // The release goes before the driver's reset because it is itself recorded, as release(false);
    // tests that expect an empty call list at their start depend on this order.
    AGRtcEngine::ReleaseInstance();
    AgoraRtcTestDriver::Reset();
  }
  void TearDown() override {
    AGRtcEngine::ReleaseInstance();
    AgoraRtcTestDriver::Reset();
  }

  // An empty app id makes the engine without an initialize call, so call lists hold just what the
  // test itself sets off.
  static AGRtcEngine* Engine() { return AGRtcEngine::GetInstance(std::string()); }
  QObject window_;
};

TEST_F(EngineTest, SettingsReachTheEngineAsExactParameterTexts) {
  struct Case {
    const char* name;
    std::function<void(AGRtcEngine*)> call;
    Calls expected;
  };
  // All cases share one engine and run in this order. EnableLocalVideo and MuteLocalVideo both
  // write che.video.local.send, so the later of the two calls decides it. The log filter is
  // masked: 0xFFFF comes out as 2063, which is 0x80F, so bits 0 to 3 and bit 11 remain, and 15
  // passes unchanged.
  const std::vector<Case> cases = {
      {"local video on",
       [](AGRtcEngine* e) { e->EnableLocalVideo(true); },
       {R"(setParameters({"rtc.video.capture":true,"che.video.local.capture":true,"che.video.local.render":true,"che.video.local.send":true}))"}},
      {"local video off",
       [](AGRtcEngine* e) { e->EnableLocalVideo(false); },
       {R"(setParameters({"rtc.video.capture":false,"che.video.local.capture":false,"che.video.local.render":false,"che.video.local.send":false}))"}},
      {"mute audio",
       [](AGRtcEngine* e) { e->MuteLocalAudio(true); },
       {R"(setParameters({"rtc.audio.mute_me":true,"che.audio.mute_me":true}))"}},
      {"mute video sends nothing",
       [](AGRtcEngine* e) { e->MuteLocalVideo(true); },
       {R"(setParameters({"rtc.video.mute_me":true,"che.video.local.send":false}))"}},
      {"unmute video sends",
       [](AGRtcEngine* e) { e->MuteLocalVideo(false); },
       {R"(setParameters({"rtc.video.mute_me":false,"che.video.local.send":true}))"}},
      {"prefer frame rate",
       [](AGRtcEngine* e) { e->SetPreferFrameRate(true); },
       {R"(setParameters({"rtc.video.prefer_frame_rate":true,"che.video.prefer_frame_rate":true}))"}},
      {"mirror on",
       [](AGRtcEngine* e) { e->SetLocalMirror(true); },
       {"setString(che.video.localViewMirrorSetting,forceMirror)"}},
      {"mirror off",
       [](AGRtcEngine* e) { e->SetLocalMirror(false); },
       {"setString(che.video.localViewMirrorSetting,disableMirror)"}},
      {"capture type",
       [](AGRtcEngine* e) { e->SetVideoCaptureType(3); },
       {"setInt(che.video.videoCaptureType,3)"}},
      {"more FEC",
       [](AGRtcEngine* e) { e->EnableMoreFecScheme(true); },
       {"setBool(che.video.moreFecSchemeEnable,true)"}},
      {"start recording",
       [](AGRtcEngine* e) { e->StartRecordingService("rk1"); },
       {"setString(rtc.api.start_recording_service,rk1)"}},
      {"stop recording",
       [](AGRtcEngine* e) { e->StopRecordingService("rk1"); },
       {"setString(rtc.api.stop_recording_service,rk1)"}},
      {"log file",
       [](AGRtcEngine* e) { e->SetLogFile(15, u"/tmp/日志/AgoraSDK.log"); },
       {"setUInt(rtc.log_filter,15)", "setString(rtc.log_file,/tmp/日志/AgoraSDK.log)"}},
      {"log filter masked",
       [](AGRtcEngine* e) { e->SetLogFile(0xFFFF, u"/l"); },
       {"setUInt(rtc.log_filter,2063)", "setString(rtc.log_file,/l)"}},
      {"video profile",
       [](AGRtcEngine* e) { e->SetVideoProfile(AGRtcEngine::VideoProfile::k36); },
       {"setVideoProfile(36,false)"}},
      {"audio profile", [](AGRtcEngine* e) { e->SetAudioProfile(0, 2); }, {"setAudioProfile(0,2)"}},
      {"client role", [](AGRtcEngine* e) { e->SetClientRole(2, "k"); }, {"setClientRole(2,k)"}},
      {"remote video unbound",
       [](AGRtcEngine* e) { e->SetupRemoteVideo(nullptr, 5); },
       {"setupRemoteVideo(none,1,5)"}},
      {"leave stops the preview first",
       [](AGRtcEngine* e) { e->LeaveChannel(); },
       {"stopPreview()", "leaveChannel()"}},
  };
  AGRtcEngine* engine = Engine();
  for (const Case& c : cases) {
    AgoraRtcTestDriver::TakeCalls();
    c.call(engine);
    EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), c.expected) << c.name;
    // Each setter has to give back the parameter interface it queried, and checking per case names
    // the one that kept it.
    EXPECT_EQ(AgoraRtcTestDriver::LiveParameterInterfaces(), 0) << c.name;
  }
}

TEST_F(EngineTest, EmptyIdMakesAnEngineWithoutInitialisingIt) {
  Engine();
  EXPECT_EQ(AgoraRtcTestDriver::LiveEngines(), 1);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{});

  // A non-empty id is initialised on each call, even a repeated one, but on the same engine: two
  // calls, two initialize entries, one live engine.
  AGRtcEngine::GetInstance("app");
  AGRtcEngine::GetInstance("app");
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), (Calls{"initialize(app)", "initialize(app)"}));
  EXPECT_EQ(AgoraRtcTestDriver::LiveEngines(), 1);

  AGRtcEngine::ReleaseInstance();
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{"release(false)"});
  EXPECT_EQ(AgoraRtcTestDriver::LiveEngines(), 0);
}

TEST_F(EngineTest, WithoutParameterInterfaceNothingIsSet) {
  AGRtcEngine* engine = Engine();
  // Without the interface the bool setters return false and the recording calls -7.
  // SetVideoCaptureType's result is not read here, so for that one the empty call list is the only
  // evidence.
  AgoraRtcTestDriver::SetResult("queryInterface", -1);
  EXPECT_FALSE(engine->EnableLocalVideo(true));
  EXPECT_FALSE(engine->SetLocalMirror(true));
  EXPECT_FALSE(engine->SetLogFile(15, u"/l"));
  EXPECT_EQ(engine->StartRecordingService("k"), -7);
  EXPECT_EQ(engine->StopRecordingService("k"), -7);
  engine->SetVideoCaptureType(3);
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{});
}

TEST_F(EngineTest, LogPathFallsBackToItsOwnTextWhenConversionFails) {
  // A failed path conversion does not fail SetLogFile: the path's own text is used. A failed
  // setUInt does, as the second half shows.
  AgoraRtcTestDriver::SetResult("convertPath", -2);
  EXPECT_TRUE(Engine()->SetLogFile(15, u"/tmp/a.log"));
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(),
            (Calls{"setUInt(rtc.log_filter,15)", "setString(rtc.log_file,/tmp/a.log)"}));
  AgoraRtcTestDriver::SetResult("setUInt", -1);
  EXPECT_FALSE(Engine()->SetLogFile(15, u"/tmp/a.log"));
}

TEST_F(EngineTest, JoinPassesKeyChannelAndUidAndRefusesWhatDoesNotFit) {
  AGRtcEngine* engine = AGRtcEngine::GetInstance("app");
  AgoraRtcTestDriver::TakeCalls();
  EXPECT_TRUE(engine->JoinChannel(u"key", u"课堂1", 7));
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{"joinChannel(key,课堂1,,7)"});

  // Both are refused before the SDK is called. The key may have 127 characters but not 128. The
  // channel has only 43 characters, but at three UTF-8 bytes each it takes 129 bytes.
  EXPECT_FALSE(engine->JoinChannel(std::u16string(128, u'k'), u"c", 7));
  EXPECT_FALSE(engine->JoinChannel(u"k", std::u16string(43, u'课'), 7));
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(), Calls{});
  EXPECT_TRUE(engine->JoinChannel(std::u16string(127, u'k'), u"c", 7));

  AgoraRtcTestDriver::SetResult("joinChannel", -17);
  EXPECT_FALSE(engine->JoinChannel(u"k", u"c", 7));
}

TEST_F(EngineTest, PreviewOnBindsTheWindowAndOffNeverDoes) {
  Engine();
  AgoraRtcTestDriver::TakeCalls();
  // The order is part of the check: capture on, unmuted, mirror set, window bound, and only then
  // the preview started.
  EXPECT_TRUE(AgoraLocalVideoPreview(&window_, true));
  EXPECT_EQ(
      AgoraRtcTestDriver::TakeCalls(),
      (Calls{
          R"(setParameters({"rtc.video.capture":true,"che.video.local.capture":true,"che.video.local.render":true,"che.video.local.send":true}))",
          R"(setParameters({"rtc.video.mute_me":false,"che.video.local.send":true}))",
          "setString(che.video.localViewMirrorSetting,disableMirror)",
          "setupLocalVideo(window,1,0)", "startPreview()"}));
  EXPECT_EQ(AgoraRtcTestDriver::BoundCanvases(), 1);

  // Switching off takes the same window but sends no setupLocalVideo; the canvas count still falls
  // to 0.
  EXPECT_TRUE(AgoraLocalVideoPreview(&window_, false));
  EXPECT_EQ(
      AgoraRtcTestDriver::TakeCalls(),
      (Calls{
          R"(setParameters({"rtc.video.capture":false,"che.video.local.capture":false,"che.video.local.render":false,"che.video.local.send":false}))",
          R"(setParameters({"rtc.video.mute_me":true,"che.video.local.send":false}))",
          "stopPreview()"}));
  EXPECT_EQ(AgoraRtcTestDriver::BoundCanvases(), 0);

  EXPECT_TRUE(AgoraShowRemoteVideo(&window_, 9, true));
  EXPECT_TRUE(AgoraShowRemoteVideo(&window_, 9, false));
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(),
            (Calls{"setupRemoteVideo(window,1,9)", "setupRemoteVideo(none,1,9)"}));
}

}  // namespace

namespace {

// A canvas view as a video widget would be: registered under a window id, it keeps
// the frames posted to it.
class FrameSink : public QObject {
public:
  // The id is only a key into the registry. The engine can go on holding it after the view is
  // gone, since it is looked up and not followed as a pointer.
  explicit FrameSink(quintptr id) : id_(id) { VideoViewRegistry::Add(id_, this); }
  ~FrameSink() override { VideoViewRegistry::Remove(id_); }

  // What the engine is given: the id, carried in the SDK's view handle.
  void* Handle() const { return reinterpret_cast<void*>(id_); }

  // Qt delivers a posted event on the thread the object lives in, here the test's, so uids and
  // last need no lock. Other event types go on to QObject.
  bool event(QEvent* event) override {
    if (event->type() == agora::rtc::VideoFrameEvent::EventType()) {
      const auto* frame = static_cast<agora::rtc::VideoFrameEvent*>(event);
      uids.push_back(frame->Uid());
      last = frame->Image();
      return true;
    }
    return QObject::event(event);
  }

  std::vector<uint32_t> uids;
  QImage last;

private:
  quintptr id_;
};

TEST_F(EngineTest, BoundCanvasesGetATestPatternPerParty) {
  FrameSink five(0x5005);
  FrameSink six(0x6006);
  // Parties must be present before they are painted, so 7 and 8 are made present too; otherwise
  // their stale canvases would be skipped for the wrong reason.
  AgoraRtcTestDriver::SetRemotePresent(5, true);
  AgoraRtcTestDriver::SetRemotePresent(6, true);
  AgoraRtcTestDriver::SetRemotePresent(7, true);
  AgoraRtcTestDriver::SetRemotePresent(8, true);
  Engine()->SetupRemoteVideo(five.Handle(), 5);
  Engine()->SetupRemoteVideo(six.Handle(), 6);
  EXPECT_EQ(AgoraRtcTestDriver::BoundCanvases(), 2);
  ASSERT_TRUE(WaitUntil([&] { return !five.uids.empty() && !six.uids.empty(); }));
  EXPECT_EQ(five.uids.front(), 5u);
  EXPECT_FALSE(five.last.isNull());
  EXPECT_NE(five.last.pixel(1, 1), six.last.pixel(1, 1));

  Engine()->SetupRemoteVideo(nullptr, 5);
  EXPECT_EQ(AgoraRtcTestDriver::BoundCanvases(), 1);
  {
    FrameSink gone(0x7007);
    Engine()->SetupRemoteVideo(gone.Handle(), 7);
  }
  // A view destroyed while bound is passed over, not posted to; so is an id that
  // no view ever held.
  Engine()->SetupRemoteVideo(reinterpret_cast<void*>(quintptr{0x8008}), 8);
  const size_t seen = six.uids.size();
  // Two more frames, not one: the first may have been on its way before ids 7 and 8 were bound.
  // Frames still reaching view six show that painting went on past the stale ids.
  ASSERT_TRUE(WaitUntil([&] { return six.uids.size() > seen + 1; }));
  AGRtcEngine::ReleaseInstance();
  EXPECT_EQ(AgoraRtcTestDriver::BoundCanvases(), 0);
}

// A party's video reaches its canvas only while the party is in the room.
TEST_F(EngineTest, APartyOutsideTheRoomPaintsNothing) {
  FrameSink here(0x9009);
  FrameSink away(0xa00a);
  AgoraRtcTestDriver::SetRemotePresent(9, true);
  Engine()->SetupRemoteVideo(here.Handle(), 9);
  Engine()->SetupRemoteVideo(away.Handle(), 10);
  // Three frames for uid 9 give uid 10 time in which it would have been painted, so the empty list
  // means something.
  ASSERT_TRUE(WaitUntil([&] { return here.uids.size() > 2; }));
  EXPECT_TRUE(away.uids.empty());

  AgoraRtcTestDriver::SetRemotePresent(10, true);
  ASSERT_TRUE(WaitUntil([&] { return !away.uids.empty(); }));
  AgoraRtcTestDriver::SetRemotePresent(10, false);
  // Frames posted before uid 10 left are delivered now and counted in seen; later they would look
  // like painting after the departure.
  QCoreApplication::sendPostedEvents();
  const size_t seen = away.uids.size();
  const size_t here_seen = here.uids.size();
  ASSERT_TRUE(WaitUntil([&] { return here.uids.size() > here_seen + 2; }));
  EXPECT_EQ(away.uids.size(), seen);
  // The sinks are locals and die before TearDown runs, so painting is stopped here first.
  AGRtcEngine::ReleaseInstance();
}

}  // namespace
