/*
 * Checks WaveFile, the lookup of an output by name and TestMusicPlayer without playing a sound.
 * Small builders put RIFF files together byte by byte, so a case can declare a size that differs
 * from the bytes present. The wave tests parse these from memory or from scratch files, and the
 * player tests reuse the builders for a file the player must refuse. The player is one shared
 * instance, so its tests put back the path and hooks they change.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "settings/audio_device_lookup.h"
#include "settings/test_music_player.h"
#include "settings/wave_file.h"
#include "tests/support/scratch_folder.h"

namespace {

// Lowest byte first, whatever the byte order of the machine: 8000 is 0x1f40 and becomes 40 1f 00
// 00.
QByteArray Le32(uint32_t value) {
  QByteArray bytes(4, '\0');
  for (int index = 0; index < 4; ++index) {
    bytes[index] = static_cast<char>((value >> (8 * index)) & 0xff);
  }
  return bytes;
}

// The low half comes first in Le32, so its first two bytes are the 16-bit form.
QByteArray Le16(uint16_t value) { return Le32(value).left(2); }

// The declared size is separate from the body so that a case can lie about it. A body of odd
// length gets a padding byte that the size leaves out: "abc" declares 3 and takes 8 + 3 + 1 = 12
// bytes.
QByteArray Chunk(const char* id, const QByteArray& body, uint32_t declared) {
  QByteArray chunk = QByteArray(id, 4) + Le32(declared) + body;
  if (body.size() % 2 != 0) {
    chunk += '\0';
  }
  return chunk;
}

QByteArray Chunk(const char* id, const QByteArray& body) {
  return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

// The fmt chunk of 8 kHz mono 16-bit sound with that format tag.
QByteArray Format(uint16_t tag) {
  // The fields depend on each other: 16000 bytes a second is 8000 samples of 2 bytes. Together
  // they make the 16 bytes that every fmt chunk here starts with, except the one cut to 14.
  return Le16(tag) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
}

// The form size counts "WAVE" and the chunks but not the 8 bytes before them. For the plain PCM
// case that is 4 + 24 + 18 = 46; extra_declared raises the number without adding bytes.
QByteArray Riff(const QByteArray& chunks, int extra_declared = 0) {
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size() + extra_declared)) + "WAVE" + chunks;
}

const QByteArray kSound("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10);

TEST(WaveFileTest, OnlyFilesWhoseEverySizeFitsOpen) {
  struct Case {
    const char* name;
    QByteArray bytes;
    WaveFile::Result result;
  };
  // A tag other than PCM needs a 16-bit count after the 16 common bytes, and that many bytes must
  // follow inside the chunk: a count of 2 with "xy" opens, a count of 40 with nothing behind it
  // fails.
  const Case cases[] = {
      {"PCM", Riff(Chunk("fmt ", Format(1)) + Chunk("data", kSound)), WaveFile::kOk},
      {"another chunk of odd size first",
       Riff(Chunk("LIST", "abc") + Chunk("fmt ", Format(1)) + Chunk("data", kSound)), WaveFile::kOk},
      {"not PCM, with its extra bytes",
       Riff(Chunk("fmt ", Format(3) + Le16(2) + "xy") + Chunk("data", kSound)), WaveFile::kOk},
      {"not PCM, without the extra count", Riff(Chunk("fmt ", Format(3)) + Chunk("data", kSound)),
       WaveFile::kFail},
      {"not PCM, extra bytes beyond the chunk",
       Riff(Chunk("fmt ", Format(3) + Le16(40)) + Chunk("data", kSound)), WaveFile::kFail},
      {"short fmt", Riff(Chunk("fmt ", Format(1).left(14)) + Chunk("data", kSound)),
       WaveFile::kFail},
      {"no fmt", Riff(Chunk("data", kSound)), WaveFile::kFail},
      {"no data", Riff(Chunk("fmt ", Format(1))), WaveFile::kFail},
      {"data beyond the file", Riff(Chunk("fmt ", Format(1)) + Chunk("data", kSound, 4000)),
       WaveFile::kFail},
      {"truncated: the form declares more than the file",
       Riff(Chunk("fmt ", Format(1)) + Chunk("data", kSound), 100), WaveFile::kFail},
      {"huge chunk size", Riff(Chunk("fmt ", Format(1)) + Chunk("data", kSound, 0xffffffffu)),
       WaveFile::kFail},
      {"not RIFF", "RIFX" + Riff(Chunk("fmt ", Format(1))).mid(4), WaveFile::kFail},
      {"a few bytes", "RIFF", WaveFile::kFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveFile wave;
    EXPECT_EQ(wave.OpenData(c.bytes), c.result);
    // The size is that of the data chunk's body, 10 bytes, even when another chunk or a longer fmt
    // comes before it.
    if (c.result == WaveFile::kOk) {
      EXPECT_EQ(wave.GetSize(), static_cast<uint32_t>(kSound.size()));
    }
  }
}

// Follows one object through its states: reading is refused before Open and after Close, and the
// failed opens in between do not keep the later good one from working.
TEST(WaveFileTest, ReadingHandsOutTheSoundDataOnceAndStops) {
  const QString path =
      WriteTestFile("sound.wav", Riff(Chunk("fmt ", Format(1)) + Chunk("data", kSound)));
  WaveFile wave;
  char buffer[16] = {};
  uint32_t read = 99;
  EXPECT_EQ(wave.Read(buffer, 4, &read), WaveFile::kNotInitialized);
  EXPECT_EQ(wave.Open(QString()), WaveFile::kInvalidArg);
  EXPECT_EQ(wave.Open(path + ".missing"), WaveFile::kFail);
  ASSERT_EQ(wave.Open(path), WaveFile::kOk);
  EXPECT_EQ(wave.GetFormatTag(), WaveFile::kPcmFormat);
  EXPECT_EQ(wave.Read(nullptr, 4, &read), WaveFile::kInvalidArg);
  ASSERT_EQ(wave.Read(buffer, 4, &read), WaveFile::kOk);
  EXPECT_EQ(read, 4u);
  // Asks for 12 bytes when 6 of the 10 are left. The short count is still kOk, and the next read
  // reports the end as kOk with 0 bytes.
  ASSERT_EQ(wave.Read(buffer + 4, 12, &read), WaveFile::kOk);
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(QByteArray(buffer, 10), kSound);
  ASSERT_EQ(wave.Read(buffer, 12, &read), WaveFile::kOk);
  EXPECT_EQ(read, 0u);
  wave.Close();
  EXPECT_EQ(wave.Read(buffer, 4, &read), WaveFile::kNotInitialized);
}

TEST(WaveFileTest, TheShippedTestSoundIsPcmAtEightKilohertz) {
  WaveFile wave;
  // The test needs VEXA_SOURCE_DIR in the environment, because the sound is read from the source
  // tree.
  const QString path = QDir(qEnvironmentVariable("VEXA_SOURCE_DIR")).filePath("res/audio/soundTest.wav");
  ASSERT_EQ(wave.Open(path), WaveFile::kOk);
  EXPECT_EQ(wave.GetFormatTag(), WaveFile::kPcmFormat);
  EXPECT_GT(wave.GetSize(), 16000u);
}

TEST(TestMusicPlayerTest, TheOutputIsFoundByItsExactName) {
  // The repeated "Speakers" shows that the first match wins, and "speakers" at 2 that case counts.
  // "Built-in" is just the start of a name and gives -1, as does an empty list.
  const QStringList outputs = {"Speakers", "Built-in Audio", "speakers", "Speakers"};
  EXPECT_EQ(FindAudioDeviceByName(outputs, "Speakers"), 0);
  EXPECT_EQ(FindAudioDeviceByName(outputs, "speakers"), 2);
  EXPECT_EQ(FindAudioDeviceByName(outputs, "Built-in"), -1);
  EXPECT_EQ(FindAudioDeviceByName({}, ""), -1);
}

TEST(TestMusicPlayerTest, ASoundThatCannotBeReadIsAClearFailureNotAWait) {
  TestMusicPlayer& player = TestMusicPlayer::GetInstance();
  const QString not_pcm = WriteTestFile(
      "float.wav", Riff(Chunk("fmt ", Format(3) + Le16(0)) + Chunk("data", kSound)));
  for (const QString& path : {QString("/nonexistent/soundTest.wav"), not_pcm}) {
    SCOPED_TRACE(path.toStdString());
    player.SetSoundPath(path);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(player.Play(0, u"No such speaker"));
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
  }
  // The player outlives this test, so the path of the last failing case must not stay in it.
  player.SetSoundPath(QDir(QCoreApplication::applicationDirPath()).filePath("res/audio/soundTest.wav"));
}

TEST(TestMusicPlayerTest, SystemVolumeChangesOnlyWhereEndpointsHaveOne) {
  TestMusicPlayer& player = TestMusicPlayer::GetInstance();
  std::vector<double> set;
  player.SetEndpointVolume([&set](double fraction) { set.push_back(fraction); });
  struct Case {
    int code;
    double percent;
    std::vector<double> set;
  };
  // Codes 4 and 8 pass the percentage on as a fraction held within 0 and 1: 150 gives 1.0, 40
  // gives 0.4 and -5 gives 0.0. For 2, 3 and 0 the hook is not called at all.
  const Case cases[] = {
      {4, 150, {1.0}}, {8, 40, {0.4}}, {8, -5, {0.0}}, {2, 40, {}}, {3, 40, {}}, {0, 40, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    set.clear();
    player.SetVersionCode([&c] { return c.code; });
    player.SetVolume(c.percent);
    EXPECT_EQ(set, c.set);
  }
  // Both hooks refer to locals of this test, so they must go before it returns.
  player.SetEndpointVolume(nullptr);
  player.SetVersionCode(nullptr);
}

}  // namespace
