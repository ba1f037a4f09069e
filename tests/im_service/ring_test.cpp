/*
 * Checks how Ring turns play, stop and end-of-sound events into calls on its sink. A fake sink
 * writes each call into a list owned by the fixture, and End on that sink plays the part of a
 * sound running out. Tests compare the list in order and empty it between steps, so each
 * comparison covers just the latest step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/path_util.h"
#include "im/service/ring/ring.h"
#include "tests/im_service/fake_sound_sink.h"

namespace {

using nim_comp::FakeSink;
using nim_comp::Ring;

class RingTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto sink = std::make_unique<FakeSink>(&calls_);
    // The ring takes over the sink; this plain pointer is kept to trigger End and to read the
    // opened path.
    sink_ = sink.get();
    ASSERT_TRUE(ring_.Init(std::move(sink)));
  }
  // The calls since the last look.
  std::vector<std::string> Take() { return std::exchange(calls_, {}); }

  // Declared before the ring, so it outlives the sink that records into it.
  std::vector<std::string> calls_;
  FakeSink* sink_ = nullptr;
  Ring ring_;
};

using Calls = std::vector<std::string>;

TEST(RingNoSinkTest, PlayWithoutSinkDoesNothingAndInitRefusesNone) {
  Ring ring;
  ring.Play(nim_comp::kRingVoipRing, true);
  ring.Stop();
  EXPECT_FALSE(ring.Init(nullptr));
}

TEST(RingPathTest, EveryTypeNamesItsFileAndAnUnknownOneTheFolder) {
  const std::u16string folder = GetAppDirectory() + u"res/audio/";
  const struct {
    unsigned int type;
    std::u16string file;
  } cases[] = {
      {0, u"new_message.wav"},      {1, u"voip_connecting.wav"},
      {2, u"voip_no_response.wav"}, {3, u"voip_peer_busy.wav"},
      {4, u"voip_peer_reject.wav"}, {5, u"voip_ring.wav"},
      {6, u"course_over.wav"},      {7, u""},
      {0xFFFFFFFFu, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ring::SoundPath(c.type), folder + c.file) << c.type;
  }
}

TEST_F(RingTest, LoopingSoundRestartsAtItsEndUntilStopped) {
  ring_.Play(nim_comp::kRingVoipRing, true);
  // Stop and close come first even when nothing was playing, so a new sound needs no separate
  // Stop.
  EXPECT_EQ(Take(), (Calls{"stop", "close", "open", "play"}));
  EXPECT_EQ(sink_->opened_, Ring::SoundPath(nim_comp::kRingVoipRing));
  sink_->End();
  sink_->End();
  EXPECT_EQ(Take(), (Calls{"seek", "play", "seek", "play"}));
  ring_.Stop();
  EXPECT_EQ(Take(), (Calls{"stop", "close"}));
  // An end that arrives after Stop must not restart the sound.
  sink_->End();
  EXPECT_TRUE(Take().empty());
}

TEST_F(RingTest, SoundWithoutLoopPlaysOnce) {
  ring_.Play(nim_comp::kRingVoipPeerBusy, false);
  // Drops the calls of the start, so the check below sees just what End caused.
  Take();
  sink_->End();
  EXPECT_TRUE(Take().empty());
}

TEST_F(RingTest, NewPlayStopsTheLoopingSoundAndOnlyTheNewOneLoops) {
  ring_.Play(nim_comp::kRingVoipRing, true);
  ring_.Play(nim_comp::kRingVoipPeerReject, false);
  EXPECT_EQ(sink_->opened_, Ring::SoundPath(nim_comp::kRingVoipPeerReject));
  Take();
  sink_->End();
  EXPECT_TRUE(Take().empty());
}

TEST_F(RingTest, UnknownTypeOpensTheFolderFailsAndPlaysNothing) {
  ring_.Play(7, true);
  // Type 7 has no file name, which leaves the folder as the path; the failed open is the last
  // call, despite the loop flag.
  EXPECT_EQ(Take(), (Calls{"stop", "close", "open-failed"}));
}

TEST_F(RingTest, DestroyStopsAndLaterCallsDoNothing) {
  ring_.Play(nim_comp::kRingVoipConnecting, true);
  Take();
  ring_.Destroy();
  EXPECT_EQ(Take(), (Calls{"stop", "close"}));
  ring_.Play(nim_comp::kRingVoipConnecting, true);
  // Not even the usual stop and close reach the sink after Destroy.
  EXPECT_TRUE(Take().empty());
}

}  // namespace
