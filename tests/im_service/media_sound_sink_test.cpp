#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <memory>

#include "im/service/ring/media_sound_sink.h"
#include "im/service/ring/ring.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::MediaSoundSink;

std::u16string SinkSoundFile(const char* name) {
  return QDir(qEnvironmentVariable("VEXA_SOURCE_DIR"))
      .filePath(QString("res/audio/") + name)
      .toStdU16String();
}

// Qt Multimedia plays files under the offscreen platform, so the real sink is
// heard to the end of a short sound, which is what makes a ring loop.
TEST(MediaSoundSinkTest, ShortSoundPlaysToItsEnd) {
  MediaSoundSink sink;
  int ended = 0;
  sink.SetEndedHandler([&] { ++ended; });
  ASSERT_EQ(sink.Open(SinkSoundFile("new_message.wav")), 0);
  ASSERT_TRUE(sink.CanPlay());
  sink.Play();
  ASSERT_TRUE(WaitUntil([&] { return ended == 1; }));
  sink.SeekToStart();
  sink.Play();
  EXPECT_TRUE(WaitUntil([&] { return ended == 2; }));
  sink.Stop();
  sink.Close();
  EXPECT_FALSE(sink.CanPlay());
}

TEST(MediaSoundSinkTest, FoldersAndMissingFilesDoNotOpen) {
  MediaSoundSink sink;
  EXPECT_EQ(sink.Open(SinkSoundFile("")), MediaSoundSink::kNotAFile);
  EXPECT_EQ(sink.Open(SinkSoundFile("missing.wav")), MediaSoundSink::kNotAFile);
  EXPECT_FALSE(sink.CanPlay());
  EXPECT_FALSE(sink.HasPlayer());
}

// Start-up readies the ring; the media framework only starts with the first
// sound, as starting it can hold the window up for seconds.
TEST(MediaSoundSinkTest, NoPlayerIsMadeBeforeTheFirstSound) {
  auto owned = std::make_unique<MediaSoundSink>();
  MediaSoundSink* sink = owned.get();
  nim_comp::Ring ring;
  ASSERT_TRUE(ring.Init(std::move(owned)));
  ring.Stop();
  ring.Play(7, true);
  EXPECT_FALSE(sink->HasPlayer());
  EXPECT_FALSE(sink->CanPlay());
  sink->Play();
  sink->SeekToStart();
  EXPECT_FALSE(sink->HasPlayer());
  ASSERT_EQ(sink->Open(SinkSoundFile("voip_ring.wav")), 0);
  EXPECT_TRUE(sink->HasPlayer());
  EXPECT_TRUE(sink->CanPlay());
}

}  // namespace
