#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "im/service/ring/media_sound_sink.h"
#include "tests/support/wait_until.h"

namespace {

using nim_comp::MediaSoundSink;

std::u16string SoundFile(const char* name) {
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
  ASSERT_EQ(sink.Open(SoundFile("new_message.wav")), 0);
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
  EXPECT_EQ(sink.Open(SoundFile("")), MediaSoundSink::kNotAFile);
  EXPECT_EQ(sink.Open(SoundFile("missing.wav")), MediaSoundSink::kNotAFile);
  EXPECT_FALSE(sink.CanPlay());
}

}  // namespace
