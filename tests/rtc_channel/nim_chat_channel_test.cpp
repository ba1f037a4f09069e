/*
 * Tests the chat channel against the fake port: the room sequence of create and join, the retries
 * of a refused join, late results, volume scaling and device restarts. A test starts a join, fires
 * the callbacks the port has stored, and compares the port's call log with what the recorder
 * heard. Retries run on the UI helper thread under a test clock, so that thread is flushed around
 * each clock step to keep the outcome fixed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel_recorder.h"
#include "tests/support/test_task_threads.h"
#include "fake_vchat_port.h"
#include "foundation/task_thread_ids.h"
#include "rtc/channel/nim_chat_channel.h"

namespace {

using Calls = std::vector<std::string>;

class NimChatChannelTest : public ::testing::Test {
protected:
  // The port is installed for the whole program, so it is taken out again after each test; port_
  // itself is built before SetUp runs.
  void SetUp() override { NimVChatPort::Install(port_); }
  void TearDown() override { NimVChatPort::Install(nullptr); }

  // JoinChannel returns true even when the join fails at once; the failure is reported through the
  // recorder alone.
  std::shared_ptr<NimChatChannel> Joined(bool creator, const std::string& channel_id) {
    auto channel = std::make_shared<NimChatChannel>(creator);
    ChannelJoinInfo info;
    info.channel_id = channel_id;
    info.netease.accid = "acc9";
    EXPECT_TRUE(channel->JoinChannel(info, recorder_.Chat()));
    return channel;
  }

  std::shared_ptr<FakeVChatPort> port_ = std::make_shared<FakeVChatPort>();
  ChannelRecorder recorder_;
};

TEST_F(NimChatChannelTest, AJoinWithoutChannelOrRoomManagerFailsAtOnce) {
  // An empty channel id fails before the port is asked for anything; the second join below has a
  // room name but no port. Both report -1.
  Joined(false, "");
  EXPECT_EQ(port_->Calls(), Calls{});
  NimVChatPort::Install(nullptr);
  Joined(true, "room1");
  EXPECT_EQ(recorder_.Heard(), (Calls{"chat -1  0 ''", "chat -1 room1 0 ''"}));
}

TEST_F(NimChatChannelTest, TheCreatorMakesTheRoomThenJoinsAndTheJoinGivesTheChannelId) {
  auto channel = Joined(true, "room1");
  EXPECT_EQ(port_->Calls(), Calls{"CreateRoom room1 vexa-pc"});
  port_->Created()(200, 0, "{}");
  EXPECT_EQ(port_->Calls(), Calls{"JoinRoom 2 room1 '' 0 acc9"});
  // This id does not fit in 32 bits, so it shows that the channel id is kept at full width up to
  // GetChannelId.
  port_->Joined()(200, 123456789012, "{\"x\":1}");
  EXPECT_EQ(recorder_.Heard(), Calls{"chat 200 room1 0 '{\"x\":1}'"});
  EXPECT_EQ(channel->GetChannelId(), "123456789012");
}

TEST_F(NimChatChannelTest, ARefusedCreationReportsTheServiceCodeAndItsChannelId) {
  auto channel = Joined(true, "room1");
  // The refused creation ends the join: its code and text are passed on, its id is kept, and no
  // JoinRoom follows.
  port_->Created()(417, 77, "{\"error\":417}");
  EXPECT_EQ(recorder_.Heard(), Calls{"chat 417 room1 0 '{\"error\":417}'"});
  EXPECT_EQ(channel->GetChannelId(), "77");
  EXPECT_EQ(port_->Joins(), 0);
}

TEST_F(NimChatChannelTest, ARefusedJoinIsRetriedSixTimesTwoSecondsApartThenFailsOnce) {
  port_->SetJoinAccepted(false);
  auto channel = Joined(false, "room1");
  // A join the port does not accept is followed at once by an End for the same account, before any
  // retry.
  EXPECT_EQ(port_->Calls(), (Calls{"JoinRoom 2 room1 '' 0 acc9", "End acc9"}));
  // The first retry has to be waiting on the thread before the clock moves, or its delay could
  // start from a later time.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  for (int retry = 1; retry <= NimChatChannel::kMaxRetries; ++retry) {
    // Stops one microsecond short of the delay. At retry 1 the count must still be 1, the first
    // join; the last microsecond makes it 2.
    TaskThreadTestClock().Advance(NimChatChannel::kRetryDelayUs - 1);
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    EXPECT_EQ(port_->Joins(), retry) << "a retry came before its two seconds";
    TaskThreadTestClock().Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return port_->Joins() == retry + 1; })) << "retry " << retry;
    // The retry has posted the next one before the clock moves on.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  }
  ASSERT_TRUE(recorder_.WaitFor(1));
  // Ten more delays would bring out a further retry or a second failure report; the join count
  // stays at 1 + kMaxRetries.
  TaskThreadTestClock().Advance(10 * NimChatChannel::kRetryDelayUs);
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  EXPECT_EQ(port_->Joins(), 1 + NimChatChannel::kMaxRetries);
  EXPECT_EQ(recorder_.Heard(), Calls{"chat -1 room1 0 ''"});
}

TEST_F(NimChatChannelTest, ARejoinEndsTheRetriesAndLateResultsOfTheEarlierJoin) {
  port_->SetJoinAccepted(false);
  auto channel = Joined(true, "room1");
  // The port keeps only its latest callbacks, so those of the first join are copied before the
  // second join replaces them.
  const NimVChatPort::RoomCallback first_created = port_->Created();
  // The port refuses the join that follows, which leaves a retry for room1 pending when the
  // channel is told to join room2.
  first_created(200, 0, "{}");
  const NimVChatPort::RoomCallback first_joined = port_->Joined();
  port_->SetJoinAccepted(true);
  ChannelJoinInfo info;
  info.channel_id = "room2";
  info.netease.accid = "acc9";
  channel->JoinChannel(info, recorder_.Chat("second"));
  port_->Created()(200, 0, "{}");
  // The count is 2 here: the refused join of room1 and the accepted one of room2. It must not grow
  // below.
  const int joins = port_->Joins();
  // The first join's retry comes due and its late answers arrive: none counts.
  TaskThreadTestClock().Advance(NimChatChannel::kRetryDelayUs);
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  first_joined(200, 1, "{\"old\":1}");
  first_created(200, 0, "{}");
  EXPECT_EQ(port_->Joins(), joins);
  port_->Joined()(200, 2, "{}");
  EXPECT_EQ(recorder_.Heard(), Calls{"second 200 room2 0 '{}'"});
  EXPECT_EQ(channel->GetChannelId(), "2");
}

TEST_F(NimChatChannelTest, ResultsAndRetriesOfAFreedChannelDoNothing) {
  port_->SetJoinAccepted(false);
  auto channel = Joined(false, "room1");
  // The refused join has left two things outstanding when the channel is released: this callback
  // and a retry on the UI helper thread. Neither may keep the channel alive or touch it
  // afterwards.
  const NimVChatPort::RoomCallback late = port_->Joined();
  channel.reset();
  late(200, 5, "{}");
  TaskThreadTestClock().Advance(NimChatChannel::kRetryDelayUs);
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  EXPECT_EQ(port_->Joins(), 1);
  EXPECT_EQ(recorder_.Heard(), Calls{});
}

TEST_F(NimChatChannelTest, VolumesAreScaledBothWaysDroppingTheRemainder) {
  auto channel = std::make_shared<NimChatChannel>(false);
  channel->SetSpeakerVolume(50);
  channel->SetMicVolume(100);
  // Percent becomes a 0 to 255 level by whole-number division: 50 * 255 / 100 gives 127. Reading
  // back, 127 * 100 / 255 gives 49, so a volume can come back one lower than it was set, while 100
  // maps to 255 and back to 100. Each setter also turns the automatic input volume off first.
  EXPECT_EQ(port_->Calls(), (Calls{"SetAudioInputAutoVolume 0", "SetAudioVolume 127 playback",
                                   "SetAudioInputAutoVolume 0", "SetAudioVolume 255 capture"}));
  EXPECT_EQ(channel->GetSpeakerVolume(), 49);
  EXPECT_EQ(channel->GetMicVolume(), 100);
}

TEST_F(NimChatChannelTest, DevicesRestartWithTheListedPathOrTheDefault) {
  port_->SetDevices(NimVChatPort::kAudioOut, {"spk1"});
  port_->SetDevices(NimVChatPort::kMicrophone, {"mic1"});
  port_->SetDevices(NimVChatPort::kCamera, {"cam1"});
  // This channel never joins a room, so the End of the last case carries an empty session id.
  auto channel = std::make_shared<NimChatChannel>(false);
  struct Case {
    std::function<void()> action;
    Calls calls;
  };
  // The device is ended before it is started again. A path in the list is used as given, while an
  // unknown or empty one falls back to the default, as "gone" becomes default2. Selecting a
  // speaker also ends device type 1. ShowLocalVideo starts the default path, but
  // StartDefaultCamera takes the listed cam1.
  const std::vector<Case> cases = {
      {[&] { channel->SelectSpeaker("spk1"); },
       {"EndDevice 1 2 0", "EndDevice 2 4 0", "StartDevice 2 spk1 4"}},
      {[&] { channel->SelectSpeaker("gone"); },
       {"EndDevice 1 2 0", "EndDevice 2 4 0", "StartDevice 2 default2 4"}},
      {[&] { channel->SelectMic("mic1"); }, {"EndDevice 0 4 0", "StartDevice 0 mic1 4"}},
      {[&] { channel->SelectMic(""); }, {"EndDevice 0 4 0", "StartDevice 0 default0 4"}},
      {[&] { EXPECT_TRUE(channel->ShowLocalVideo(0)); },
       {"EndDevice 3 4 0", "StartDevice 3 default3 4"}},
      {[&] { channel->StartCamera(0, "cam1"); }, {"EndDevice 3 4 0", "StartDevice 3 cam1 4"}},
      {[&] { channel->StartDefaultCamera(9); }, {"EndDevice 3 4 0", "StartDevice 3 cam1 4"}},
      {[&] { channel->CloseVideo(9, 3); }, {"EndDevice 3 4 0"}},
      {[&] { channel->StopSpeaker(); }, {"EndDevice 2 4 0"}},
      {[&] { channel->StopMic(); }, {"EndDevice 0 4 0"}},
      {[&] { channel->LeaveChannel(); }, {"End "}},
  };
  // The cases share one channel and run in order; reading the log empties it, so each case is
  // compared with its own calls.
  for (size_t index = 0; index < cases.size(); ++index) {
    cases[index].action();
    EXPECT_EQ(port_->Calls(), cases[index].calls) << "case " << index;
  }
}

}  // namespace
