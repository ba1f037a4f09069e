/*
 * Checks that the volume of a buffer of 16-bit samples follows the sample of largest magnitude.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "platform/agora_rtc/rtc_microphone_meter.h"

namespace {

using agora::rtc::RtcMicrophoneMeter;

// Writes the low byte first, so -16384 (0xC000) becomes 00 C0.
QByteArray Samples(const std::vector<int16_t>& samples) {
  QByteArray bytes;
  for (int16_t sample : samples) {
    const auto value = static_cast<uint16_t>(sample);
    bytes.append(static_cast<char>(value & 0xff));
    bytes.append(static_cast<char>(value >> 8));
  }
  return bytes;
}

TEST(RtcMicrophoneMeterTest, TheLoudestSampleGivesTheVolume) {
  struct Case {
    QByteArray bytes;
    int volume;
  };
  // The volumes fit magnitude * 255 / 32768 rounded down: 16384 gives 127, 32767 gives 254 and
  // 32768 gives 255.
  const Case cases[] = {
      {Samples({}), 0},
      {Samples({0, 0, 0}), 0},
      {Samples({100, -16384, 200}), 127},
      {Samples({32767}), 254},
      {Samples({-32768, 5}), 255},
      // A trailing half sample is not read.
      {Samples({10}) + QByteArray(1, '\x7f'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    EXPECT_EQ(RtcMicrophoneMeter::PeakVolume(c.bytes.constData(), c.bytes.size()), c.volume);
  }
}

}  // namespace
