/*
 * Emits engine events through the test driver and checks which observers of the vchat manager and
 * the device-callback manager hear them. The fixture turns each callback into one short string in
 * a shared recorder, so a test compares plain string lists. Delivery goes through the UI helper
 * thread, so a test marks the end of an event's effects with a second event and reads what came
 * before it. The managers are process-wide singletons, hence the engine resets and the removal of
 * observers around each test.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agora_test_support.h"
#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "rtc/agora/ag_device_cb_manager.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"

namespace {

using agora::rtc::IRtcEngineEventHandler;
using Events = std::vector<std::string>;

std::string Text(uint32_t value) { return std::to_string(value); }

// Every observer of the vchat and device-callback managers records into one list.
class VchatEventsTest : public ::testing::Test {
protected:
  // Both engine owners let go before the driver is reset, so no engine of an earlier test is left
  // over. The app id is set before InitEngine, because the engine is initialised with the stored
  // id.
  void SetUp() override {
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
    AGRtcEngine::ReleaseInstance();
    AgoraRtcTestDriver::Reset();
    AGVchatManager& vchat = AGVchatManager::GetInstance();
    vchat.SetAppId("vchat-app");
    vchat.InitEngine(u"/tmp/vexa-agora-test/AgoraSDK.log");
    // The callbacks keep a raw pointer to a fixture member, so they may not stay registered once
    // the fixture is gone.
    auto* r = &recorder_;
    removers_ = {
        vchat.RegJoinChannelSuccessCallback([r](const std::string& c, uint32_t uid, int e) {
          r->Add("join:" + c + "," + Text(uid) + "," + std::to_string(e));
        }),
        vchat.RegRejoinChannelSuccessCallback([r](const std::string& c, uint32_t uid, int e) {
          r->Add("rejoin:" + c + "," + Text(uid) + "," + std::to_string(e));
        }),
        vchat.RegErrorCallback([r](int code, const std::string& message) {
          r->Add("error:" + std::to_string(code) + "," + message);
        }),
        vchat.RegUserJoinedCallback([r](uint32_t uid, int) { r->Add("userjoined:" + Text(uid)); }),
        vchat.RegUserOfflineCallback([r](uint32_t uid) { r->Add("offline:" + Text(uid)); }),
        vchat.RegConnectionLostCallback([r] { r->Add("lost"); }),
        vchat.RegLeaveChannelCallback([r] { r->Add("leave"); }),
        vchat.RegAudioQualityCallback([r](uint32_t uid, int q, int d, int l) {
          r->Add("audio:" + Text(uid) + "," + std::to_string(q) + "," + std::to_string(d) + "," +
                 std::to_string(l));
        }),
        vchat.RegNetworkQualityCallback([r](uint32_t uid, int tx, int rx) {
          r->Add("network:" + Text(uid) + "," + std::to_string(tx) + "," + std::to_string(rx));
        }),
        AgDeviceCbManager::GetInstance().RegDeviceCallback(
            [r](int volume) { r->Add("volume:" + std::to_string(volume)); }),
    };
  }
  // Observers go first, while the recorder they write to still exists.
  void TearDown() override {
    for (auto& remove : removers_) {
      remove();
    }
    AGRtcEngine::ReleaseInstance();
    AgoraRtcTestDriver::Reset();
  }

  // What observers saw of one event: everything before a fence event that follows it.
  Events Seen(const AgoraRtcTestDriver::Event& event) {
    // Earlier cases share the recorder. With 3 entries already there, before is 3 and only entries
    // from index 3 on are looked at.
    const size_t before = recorder_.Events().size();
    AgoraRtcTestDriver::Emit(event);
    // The fence travels the same path behind the event, so an event nobody hears gives an empty
    // list instead of a wait that runs out. No tested event may use the channel name "fence".
    AgoraRtcTestDriver::Emit(
        [](IRtcEngineEventHandler& h) { h.onRejoinChannelSuccess("fence", 0, 0); });
    return recorder_.Before("rejoin:fence,0,0", before);
  }

  EventRecorder recorder_;
  // One unregister call for each observer added in SetUp.
  std::vector<ObserverRemover> removers_;
};

TEST_F(VchatEventsTest, EachEngineEventReachesOnlyItsOwnObserversOnTheUiHelperThread) {
  struct Case {
    const char* name;
    AgoraRtcTestDriver::Event event;
    Events expected;
  };
  // A null error text arrives as an empty string, so code 17 is recorded as "error:17,".
  // onUserOffline is filtered by its second argument: 1 gives "offline:9" and 0 gives nothing.
  // onUserJoined expects an empty list although an observer is registered for it.
  const std::vector<Case> cases = {
      {"join",
       [](IRtcEngineEventHandler& h) { h.onJoinChannelSuccess("c1", 5, 120); },
       {"join:c1,5,120"}},
      {"rejoin",
       [](IRtcEngineEventHandler& h) { h.onRejoinChannelSuccess("c2", 6, 7); },
       {"rejoin:c2,6,7"}},
      {"error without text",
       [](IRtcEngineEventHandler& h) { h.onError(17, nullptr); },
       {"error:17,"}},
      {"error with text",
       [](IRtcEngineEventHandler& h) { h.onError(18, "bad key"); },
       {"error:18,bad key"}},
      {"audio quality",
       [](IRtcEngineEventHandler& h) { h.onAudioQuality(3, 4, 50, 2); },
       {"audio:3,4,50,2"}},
      {"network quality",
       [](IRtcEngineEventHandler& h) { h.onNetworkQuality(3, 1, 2); },
       {"network:3,1,2"}},
      {"user dropped", [](IRtcEngineEventHandler& h) { h.onUserOffline(9, 1); }, {"offline:9"}},
      {"user quit is not reported", [](IRtcEngineEventHandler& h) { h.onUserOffline(9, 0); }, {}},
      {"remote join feeds nobody", [](IRtcEngineEventHandler& h) { h.onUserJoined(4, 10); }, {}},
      {"connection lost", [](IRtcEngineEventHandler& h) { h.onConnectionLost(); }, {"lost"}},
      {"leave", [](IRtcEngineEventHandler& h) { h.onLeaveChannel({}); }, {"leave"}},
      {"volume",
       [](IRtcEngineEventHandler& h) { h.onAudioVolumeIndication(nullptr, 0, 77); },
       {"volume:77"}},
      {"an event the program does not handle",
       [](IRtcEngineEventHandler& h) { h.onFirstRemoteVideoFrame(3, 640, 480, 5); },
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Seen(c.event), c.expected) << c.name;
  }
  // Covers the callbacks of the whole table, fences included, since the recorder is not cleared
  // between cases.
  EXPECT_TRUE(recorder_.AllOnUiHelperThread());
}

TEST_F(VchatEventsTest, ObserversRunInRegistrationOrderUntilRemoved) {
  EventRecorder order;
  ObserverRemover first = AGVchatManager::GetInstance().RegErrorCallback(
      [&order](int, const std::string&) { order.Add("first"); });
  ObserverRemover second = AGVchatManager::GetInstance().RegErrorCallback(
      [&order](int, const std::string&) { order.Add("second"); });
  // Seen returns the fixture's entries, which are not needed here; it is called to get past the
  // fence, so that both local observers have had their turn.
  Seen([](IRtcEngineEventHandler& h) { h.onError(1, "x"); });
  EXPECT_EQ(order.Events(), (Events{"first", "second"}));

  // The second call must have no effect. If it took out another observer, the next error would not
  // add the second "second".
  first();
  first();
  Seen([](IRtcEngineEventHandler& h) { h.onError(1, "x"); });
  EXPECT_EQ(order.Events(), (Events{"first", "second", "second"}));
  // The callback refers to the local recorder, so it has to be removed before the test returns.
  second();
}

// Uses a manager of its own rather than the singleton, so that it can be destroyed while the
// remover is still held. Calling the remover then must not touch the destroyed observer list.
TEST_F(VchatEventsTest, ARemoverOutlivingItsManagerDoesNothing) {
  ObserverRemover remove;
  {
    AGVchatManager manager;
    remove = manager.RegErrorCallback([](int, const std::string&) {});
  }
  remove();
}

TEST_F(VchatEventsTest, MediaOperationsInitialiseTheEngineWithTheStoredId) {
  // Taking the calls also clears them, which keeps those made in SetUp out of the comparison
  // below.
  AgoraRtcTestDriver::TakeCalls();
  EXPECT_TRUE(AGVchatManager::GetInstance().JoinChannel(u"key", u"lesson", 3));
  EXPECT_TRUE(AGVchatManager::GetInstance().LeaveChannel());
  // Joining and leaving each begin with an initialize call carrying the id from SetUp. Leaving
  // also stops the preview before it leaves the channel.
  EXPECT_EQ(AgoraRtcTestDriver::TakeCalls(),
            (Events{"initialize(vchat-app)", "joinChannel(key,lesson,,3)", "initialize(vchat-app)",
                    "stopPreview()", "leaveChannel()"}));
  // Leaving a joined channel is confirmed by the engine.
  ASSERT_TRUE(recorder_.WaitFor(1));
  EXPECT_EQ(recorder_.Events(), Events{"leave"});
}

TEST_F(VchatEventsTest, EventsAfterTheEngineIsReleasedReachNobody) {
  AGRtcEngine::ReleaseInstance();
  AgoraRtcTestDriver::Emit([](IRtcEngineEventHandler& h) { h.onError(5, "late"); });
  // Drains the late event while there is no engine, so it cannot be delivered through the one
  // created next.
  ASSERT_TRUE(AgoraRtcTestDriver::FlushEvents());
  AGVchatManager::GetInstance().InitEngine(u"/tmp/vexa-agora-test/AgoraSDK.log");
  // The observers were registered before the release and are not registered again. They belong to
  // the manager, not to the engine, so error 6 still reaches them.
  EXPECT_EQ(Seen([](IRtcEngineEventHandler& h) { h.onError(6, "now"); }), Events{"error:6,now"});
}

}  // namespace
