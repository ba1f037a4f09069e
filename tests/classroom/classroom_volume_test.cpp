/*
 * Checks that volume calls go to the chat channel the factory holds at that moment: without one,
 * setting has no effect and both getters give 0.
 */
#include <gtest/gtest.h>

#include "classroom/classroom_volume.h"
#include "rtc/channel/channel_factory.h"
#include "tests/lesson_window/fake_lesson_channels.h"

namespace {

TEST(ClassroomVolume, ActsOnTheCurrentChatChannelOnly) {
  ChannelFactory::GetInstance().SetChatChannel(nullptr);
  ClassroomVolume::SetSpeakerVolume(80);
  ClassroomVolume::SetMicVolume(90);
  EXPECT_EQ(ClassroomVolume::GetSpeakerVolume(), 0);
  EXPECT_EQ(ClassroomVolume::GetMicVolume(), 0);

  ChannelLog log;
  ChannelFactory::GetInstance().SetChatChannel(std::make_shared<FakeChatChannel>(4, &log));
  ClassroomVolume::SetSpeakerVolume(255);
  ClassroomVolume::SetMicVolume(7);
  EXPECT_EQ(ClassroomVolume::GetSpeakerVolume(), 255);
  EXPECT_EQ(ClassroomVolume::GetMicVolume(), 7);
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"speaker 255", "mic 7"}));
  // The factory outlives this test, but the fake channel points at the local log, so it is taken
  // out before the log goes.
  ChannelFactory::GetInstance().SetChatChannel(nullptr);
}

}  // namespace
