/*
 * Exercises the Agora data and chat channels by playing the events that a service would cause. A
 * test joins with a recorder's callback, raises the result by hand on the process-wide signalling
 * or video-chat manager, and compares what the recorder heard. Since the managers are shared, a
 * channel has to pick out its own events by channel id, and has to stop hearing them once it is
 * left or destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel_recorder.h"
#include "platform/agora_rtc/agora_rtc_test_driver.h"
#include "rtc/agora/ag_rtc_engine.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/agora/ag_vchat_manager.h"
#include "rtc/agora/agora_device_manager.h"
#include "rtc/channel/agora_chat_channel.h"
#include "rtc/channel/agora_data_channel.h"

namespace {

using Calls = std::vector<std::string>;
using agora::rtc::DeviceKind;

AGSignallingChannelManager& Signalling() { return AGSignallingChannelManager::GetInstance(); }

ChannelJoinInfo Info(const std::string& channel_id) {
  ChannelJoinInfo info;
  info.channel_id = channel_id;
  info.agora.account = "teacher01";
  info.agora.uid = 7;
  info.agora.channel_key = "key";
  return info;
}

// Without a signalling login the joins go nowhere; the tests play the
// signalling manager's events.
class AgoraDataChannelTest : public ::testing::Test {
protected:
  std::shared_ptr<AgoraDataChannel> channel_ = std::make_shared<AgoraDataChannel>(false);
  ChannelRecorder recorder_;
};

TEST_F(AgoraDataChannelTest, OnlyItsOwnChannelsEventsReachTheCallback) {
  channel_->JoinChannel(Info("c1"), recorder_.Data());
  struct Case {
    std::function<void()> event;
    Calls heard;
    bool joined;
  };
  // The rows run in order on one channel and the recorder is not cleared, so heard grows: the last
  // row lists the join and the later failure. A failure with code 0 reports nothing, while 408
  // after a join also resets joined.
  const std::vector<Case> cases = {
      {[] { Signalling().NotifyChannelJoined("other"); }, {}, false},
      {[] { Signalling().NotifyChannelJoinFailed("c1", 0); }, {}, false},
      {[] { Signalling().NotifyChannelJoinFailed("other", 5); }, {}, false},
      {[] { Signalling().NotifyChannelJoined("c1"); }, {"data c1 0"}, true},
      {[] { Signalling().NotifyChannelJoinFailed("c1", 408); },
       {"data c1 0", "data c1 408"},
       false},
  };
  for (size_t index = 0; index < cases.size(); ++index) {
    cases[index].event();
    EXPECT_EQ(recorder_.Heard(), cases[index].heard) << "case " << index;
    EXPECT_EQ(channel_->GetJoinInfo().joined, cases[index].joined) << "case " << index;
  }
}

TEST_F(AgoraDataChannelTest, ARejoinReplacesTheRegistrationAndTheCallback) {
  channel_->JoinChannel(Info("c1"), recorder_.Data("first"));
  channel_->Rejoin(recorder_.Data("second"));
  // Three registrations were asked for by now. One join event must give one text, from the newest
  // callback; a leftover registration would add another.
  channel_->Rejoin(recorder_.Data("third"));
  Signalling().NotifyChannelJoined("c1");
  EXPECT_EQ(recorder_.Heard(), Calls{"third c1 0"});
}

TEST_F(AgoraDataChannelTest, NothingIsHeardAfterLeaveOrOnceTheChannelIsGone) {
  channel_->JoinChannel(Info("c1"), recorder_.Data());
  // The callback given here is not called either: "leave" would show up in the final list.
  channel_->LeaveChannel(recorder_.Data("leave"));
  Signalling().NotifyChannelJoined("c1");
  Signalling().NotifyChannelJoinFailed("c1", 408);
  // Asks to join again, so that the last event tests the channel's destruction and not just the
  // leave above.
  channel_->Rejoin(recorder_.Data());
  channel_.reset();
  Signalling().NotifyChannelJoined("c1");
  EXPECT_EQ(recorder_.Heard(), Calls{});
}

TEST_F(AgoraDataChannelTest, TextsOverTheLimitAreDroppedAndTheRestReportNothing) {
  channel_->JoinChannel(Info("c1"), recorder_.Data());
  // One byte past the limit is the shortest text that counts as too long.
  channel_->SendData(std::string(AgoraDataChannel::kMaxTextBytes + 1, 'x'));
  channel_->SendData("ok");
  channel_->SendControl("student01", std::string(AgoraDataChannel::kMaxTextBytes + 1, 'x'));
  EXPECT_EQ(recorder_.Heard(), Calls{});
  EXPECT_EQ(channel_->GetChannelId(), "c1");
}

class AgoraChatChannelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The device set is let go before the engine it points into, and the driver is reset last, so
    // each test begins with no engine and only the devices listed below.
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
    AGRtcEngine::ReleaseInstance();
    AgoraRtcTestDriver::Reset();
    AGVchatManager::GetInstance().SetAppId("channel-app");
    AgoraDeviceManager::GetInstance().SetAppId("channel-app");
    AgoraRtcTestDriver::SetDevices(DeviceKind::kPlayback, {{"Speaker", "spk"}, {"Other", "spk2"}});
    AgoraRtcTestDriver::SetDevices(DeviceKind::kRecording, {{"Mic", "mic"}});
    AgoraRtcTestDriver::SetDevices(DeviceKind::kCamera, {});
  }
  void TearDown() override {
    AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
    AgoraRtcTestDriver::Reset();
  }

  // Built with the fixture, which gtest constructs before it calls SetUp.
  std::shared_ptr<AgoraChatChannel> channel_ = std::make_shared<AgoraChatChannel>(false);
  ChannelRecorder recorder_;
};

TEST_F(AgoraChatChannelTest, OneEngineJoinReachesTheLatestJoinOnceAndOtherChannelsNever) {
  EXPECT_TRUE(channel_->JoinChannel(Info("c1"), recorder_.Chat("first")));
  EXPECT_TRUE(channel_->JoinChannel(Info("c1"), recorder_.Chat("second")));
  AGVchatManager::GetInstance().OnJoinChannelSuccess("other", 9, 10);
  AGVchatManager::GetInstance().OnJoinChannelSuccess("c1", 7, 10);
  // Both joins used "c1", yet only the second callback answers, and once. The text holds code 200,
  // the channel, uid 7 and an empty extra.
  EXPECT_EQ(recorder_.Heard(), Calls{"second 200 c1 7 ''"});
  channel_.reset();
  AGVchatManager::GetInstance().OnJoinChannelSuccess("c1", 7, 10);
  EXPECT_EQ(recorder_.Heard().size(), 1u);
}

TEST_F(AgoraChatChannelTest, DeviceCallsWaitForTheDeviceSetAndScaleVolumes) {
  // With no device set yet, the getter answers 0, the setters do nothing visible and showing the
  // video fails.
  EXPECT_EQ(channel_->GetMicVolume(), 0);
  channel_->StopMic();
  channel_->SetSpeakerVolume(100);
  EXPECT_FALSE(channel_->ShowLocalVideo(5));
  AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeOneToOne);
  channel_->OpenAudioDevices("spk2", "mic");
  EXPECT_EQ(AgoraRtcTestDriver::CurrentDevice(DeviceKind::kPlayback), "spk2");
  channel_->SetSpeakerVolume(100);
  EXPECT_EQ(AgoraRtcTestDriver::Volume(DeviceKind::kPlayback), 255);
  channel_->SetMicVolume(50);
  EXPECT_EQ(AgoraRtcTestDriver::Volume(DeviceKind::kRecording), 127);
  // The channel counts 0 to 100 and the driver 0 to 255, both rounding down: 50 becomes 127, and
  // 127 * 100 / 255 comes back as 49.
  EXPECT_EQ(channel_->GetMicVolume(), 49);
  EXPECT_FALSE(channel_->ShowLocalVideo(0));
  EXPECT_FALSE(channel_->ShowLocalVideo(5)) << "no camera listed";
  // A released set answers 0 rather than pointing into a freed engine.
  AgoraDeviceManager::GetInstance().ResetEngine(AgoraDeviceManager::kModeNone);
  EXPECT_EQ(channel_->GetSpeakerVolume(), 0);
  // Nothing is compared afterwards; the call only has to return without a device set.
  channel_->SelectSpeaker("spk");
}

}  // namespace
