/*
 * Tests the video frame store, the audio data store and the audio level without the SDK. Made-up
 * I420 frames go into the store, and what comes out is compared byte by byte with what libyuv
 * gives when called directly. Both stores are given their clock as a function, so a test moves
 * time by changing a variable. Buffers filled beforehand with a known byte show writes that should
 * not have happened.
 */
#include <gtest/gtest.h>

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>

#include <cstdint>
#include <string>
#include <vector>

#include "im/service/manager/audio_data_store.h"
#include "im/service/manager/vchat_manager.h"
#include "im/service/manager/video_frame_store.h"

namespace {

using nim_comp::AudioDataStore;
using nim_comp::VChatManager;
using nim_comp::VideoFrameStore;

// Put into output buffers before a fetch; a byte that must stay untouched is then checked to hold
// it still.
constexpr uint8_t kCanary = 0xA5;

// An I420 frame whose bytes vary over both axes, so that filters tell apart.
std::vector<uint8_t> Gradient(int width, int height) {
  std::vector<uint8_t> frame(VideoFrameStore::I420Size(width, height));
  for (size_t i = 0; i < frame.size(); ++i) {
    // Steps by 7 along a row and by 13 more for each width bytes: at width 64, byte 64 is (448 +
    // 13) & 0xff = 205. The row term runs on through the colour planes, where it only serves to
    // vary the bytes.
    frame[i] = static_cast<uint8_t>((i * 7 + (i / width) * 13) & 0xff);
  }
  return frame;
}

// Points into a buffer owned by the caller, which has to outlive it.
struct Planes {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
};

// Takes even sizes with no padding between rows. For 64x48 the u plane starts at byte 3072 and the
// v plane at 3840, and the frame ends at 4608.
Planes PlanesOf(const uint8_t* data, int width, int height) {
  const uint8_t* u = data + width * height;
  return {data, u, u + (width / 2) * (height / 2)};
}

// What libyuv itself makes of the frame: box-scaled, then ARGB.
std::vector<uint8_t> LibyuvArgb(const std::vector<uint8_t>& frame, int width, int height,
                                int out_width, int out_height) {
  std::vector<uint8_t> scaled(VideoFrameStore::I420Size(out_width, out_height));
  Planes in = PlanesOf(frame.data(), width, height);
  Planes out = PlanesOf(scaled.data(), out_width, out_height);
  // Scaling comes before the conversion to ARGB, and with the box filter, because another order or
  // filter would round differently and the comparison is exact. The casts are sound since scaled
  // itself is not const.
  libyuv::I420Scale(in.y, width, in.u, width / 2, in.v, width / 2, width, height,
                    const_cast<uint8_t*>(out.y), out_width, const_cast<uint8_t*>(out.u),
                    out_width / 2, const_cast<uint8_t*>(out.v), out_width / 2, out_width,
                    out_height, libyuv::kFilterBox);
  std::vector<uint8_t> argb(static_cast<size_t>(out_width) * out_height * 4);
  libyuv::I420ToARGB(out.y, out_width, out.u, out_width / 2, out.v, out_width / 2, argb.data(),
                     out_width * 4, out_width, out_height);
  return argb;
}

class VideoFrameStoreTest : public ::testing::Test {
protected:
  // A captured frame is the local party's and is fetched under the empty account; with capture
  // false the JSON has to name the account.
  void Add(const std::vector<uint8_t>& frame, int width, int height, const std::string& json = "{}",
           bool capture = true) {
    store_.AddVideoFrame(capture, reinterpret_cast<const char*>(frame.data()), frame.size(), width,
                         height, json);
  }

  int64_t now_ = 1700000000000;
  // Declared after now_, which the clock reads at each call, so a change to now_ in a test counts
  // at once.
  VideoFrameStore store_{[this] { return now_; }};
};

TEST_F(VideoFrameStoreTest, FetchedSizesAndBytesMatchLibyuvWithTheBoxFilter) {
  struct Case {
    int asked_width, asked_height;
    int width, height;
  };
  // Sizes are rounded down to even numbers, as 321x179 to 320x178. If either side is 0 or less,
  // the frame's own size is used, so -5x300 gives 1280x720 and the 300 is ignored.
  const Case cases[] = {
      {641, 481, 640, 480}, {640, 480, 640, 480}, {0, 0, 1280, 720},
      {-5, 300, 1280, 720}, {321, 179, 320, 178},
  };
  const std::vector<uint8_t> frame = Gradient(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked_width) + "x" + std::to_string(c.asked_height));
    // Gives each frame a time of its own, which last must bring back.
    ++now_;
    Add(frame, 1280, 720);
    // One byte more than the store is told of, so that even the full-size image has a canary
    // behind it.
    std::vector<uint8_t> out(1280 * 720 * 4 + 1, kCanary);
    int64_t last = 0;
    int width = c.asked_width;
    int height = c.asked_height;
    ASSERT_TRUE(
        store_.GetVideoFrame("", &last, out.data(), out.size() - 1, &width, &height, false, true));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(last, now_);
    const std::vector<uint8_t> expected = LibyuvArgb(frame, 1280, 720, c.width, c.height);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_EQ(out[expected.size()], kCanary) << "written past the image";
  }
}

TEST_F(VideoFrameStoreTest, AtItsOwnSizeTheI420BytesComeBackAsTheyAre) {
  const std::vector<uint8_t> frame = Gradient(64, 48);
  Add(frame, 64, 48);
  std::vector<uint8_t> out(frame.size());
  int64_t last = 0;
  int width = 64, height = 48;
  // Neither scaling nor conversion is needed here, so any changed byte would mean the frame went
  // through a filter.
  ASSERT_TRUE(
      store_.GetVideoFrame("", &last, out.data(), out.size(), &width, &height, false, false));
  EXPECT_EQ(out, frame);
}

TEST_F(VideoFrameStoreTest, MirroringMatchesLibyuv) {
  const std::vector<uint8_t> frame = Gradient(64, 48);
  Add(frame, 64, 48);
  std::vector<uint8_t> out(frame.size());
  int64_t last = 0;
  int width = 0, height = 0;
  ASSERT_TRUE(
      store_.GetVideoFrame("", &last, out.data(), out.size(), &width, &height, true, false));
  std::vector<uint8_t> expected(frame.size());
  Planes in = PlanesOf(frame.data(), 64, 48);
  Planes mirrored = PlanesOf(expected.data(), 64, 48);
  // Each plane is mirrored left to right on its own; the colour planes are half as wide, hence
  // their stride of 32.
  libyuv::I420Mirror(in.y, 64, in.u, 32, in.v, 32, const_cast<uint8_t*>(mirrored.y), 64,
                     const_cast<uint8_t*>(mirrored.u), 32, const_cast<uint8_t*>(mirrored.v), 32, 64,
                     48);
  EXPECT_EQ(out, expected);
}

TEST_F(VideoFrameStoreTest, ABufferTooSmallForTheResultGetsNothing) {
  Add(Gradient(1280, 720), 1280, 720);
  struct Case {
    size_t size;
    bool to_argb;
  };
  // The size asked for becomes 640x480, which takes 1228800 bytes as ARGB and 460800 as I420; the
  // first two buffers are one byte short of that.
  const Case cases[] = {{640 * 480 * 4 - 1, true}, {640 * 480 * 3 / 2 - 1, false}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The extra byte gives a valid pointer even for size 0 and catches an image written whole in
    // spite of the limit.
    std::vector<uint8_t> out(c.size + 1, kCanary);
    int64_t last = 0;
    int width = 641, height = 481;
    EXPECT_FALSE(
        store_.GetVideoFrame("", &last, out.data(), c.size, &width, &height, false, c.to_argb));
    EXPECT_EQ(out, std::vector<uint8_t>(c.size + 1, kCanary));
    // A refused fetch leaves the time alone, so the same frame can still be had with a larger
    // buffer.
    EXPECT_EQ(last, 0);
  }
}

TEST_F(VideoFrameStoreTest, FramesThatDisagreeWithTheirSizeOrHaveNoAccountAreDropped) {
  struct Case {
    const char* what;
    size_t length;
    int width, height;
    std::string json;
    bool capture;
  };
  const std::vector<uint8_t> frame = Gradient(64, 48);
  // Each case spoils one thing about a frame that would otherwise be stored. 100000x100000 is ten
  // billion pixels, more than a 32-bit int holds, so the size check must not overflow into a
  // match.
  const Case cases[] = {
      {"short", frame.size() - 1, 64, 48, "{\"account\":\"stu01\"}", false},
      {"zero width", frame.size(), 0, 48, "{\"account\":\"stu01\"}", false},
      {"huge", frame.size(), 100000, 100000, "{\"account\":\"stu01\"}", false},
      {"no account", frame.size(), 64, 48, "{}", false},
      {"unreadable", frame.size(), 64, 48, "{\"acc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_.AddVideoFrame(c.capture, reinterpret_cast<const char*>(frame.data()), c.length, c.width,
                         c.height, c.json);
    std::vector<uint8_t> out(64 * 48 * 4);
    int64_t last = 0;
    int width = 0, height = 0;
    EXPECT_FALSE(
        store_.GetVideoFrame("stu01", &last, out.data(), out.size(), &width, &height, false, true));
  }
}

TEST_F(VideoFrameStoreTest, AFrameIsHandedOutOnceAndOnlyWhileFresh) {
  const std::vector<uint8_t> frame = Gradient(64, 48);
  Add(frame, 64, 48, "{\"account\":\"stu01\"}", false);
  std::vector<uint8_t> out(64 * 48 * 4);
  int64_t last = 0;
  int width = 0, height = 0;
  EXPECT_TRUE(
      store_.GetVideoFrame("stu01", &last, out.data(), out.size(), &width, &height, false, true));
  // last now holds the frame's time, and only a newer frame is handed out.
  EXPECT_FALSE(
      store_.GetVideoFrame("stu01", &last, out.data(), out.size(), &width, &height, false, true));
  EXPECT_FALSE(
      store_.GetVideoFrame("stu02", &last, out.data(), out.size(), &width, &height, false, true));

  // The new frame is later than last, so the refusal below can come only from its age. An age of
  // exactly kMaxAgeMs is already too old.
  ++now_;
  Add(frame, 64, 48, "{\"account\":\"stu01\"}", false);
  now_ += VideoFrameStore::kMaxAgeMs;
  EXPECT_FALSE(
      store_.GetVideoFrame("stu01", &last, out.data(), out.size(), &width, &height, false, true));
}

TEST(AudioLevelTest, LevelOfBuffers) {
  struct Case {
    const char* what;
    std::vector<int16_t> samples;
    size_t extra_bytes;
    int level;
  };
  // The levels agree with 20 * log10(1 + mean), where the mean is of absolute values: 99 gives 20
  // * log10(100) = 40, while a signed mean of that case would be 0. Full scale gives 90.3, cut to
  // 90; -32768 has no positive int16_t, so its absolute value needs a wider type.
  const Case cases[] = {
      {"silence", std::vector<int16_t>(160, 0), 0, 0},
      {"full scale negative", std::vector<int16_t>(160, -32768), 0, 90},
      {"full scale positive", std::vector<int16_t>(160, 32767), 0, 90},
      {"mean 99", {99, -99, 99, -99}, 0, 40},
      {"no whole sample", {}, 1, 0},
      {"empty", {}, 0, 0},
      {"an odd byte is left out", {-32768}, 1, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (int16_t sample : c.samples) {
      // Samples are laid out low byte first, and masking keeps the bits of negative ones.
      bytes.push_back(static_cast<char>(sample & 0xff));
      bytes.push_back(static_cast<char>((sample >> 8) & 0xff));
    }
    // The extra byte is not zero, so counting it as part of a sample would raise the level.
    bytes.append(c.extra_bytes, '\x7f');
    EXPECT_EQ(VChatManager::CalcAudioLevel(bytes.data(), bytes.size()), c.level);
  }
  // A null buffer gives 0 whatever length comes with it.
  EXPECT_EQ(VChatManager::CalcAudioLevel(nullptr, 4), 0);
}

TEST(AudioDataStoreTest, ABufferStartsAfreshOnARateChangeAPauseOrWhenFull) {
  struct Case {
    const char* what;
    std::string second_json;
    int64_t pause_ms;
    size_t first_bytes;
    size_t kept;
  };
  // 200 means the second 100 bytes were added to the first, 100 that the first were thrown away. A
  // pause of 1001 ms is too long, and 6401 bytes already held count as full. Unreadable JSON is
  // taken as 16000, the rate of the first buffer, so those bytes are joined.
  const Case cases[] = {
      {"same rate", "{\"sample_rate\":16000}", 10, 100, 200},
      {"rate change", "{\"sample_rate\":32000}", 10, 100, 100},
      {"long pause", "{\"sample_rate\":16000}", 1001, 100, 100},
      {"full", "{\"sample_rate\":16000}", 10, 6401, 100},
      {"unreadable json is 16000", "{", 10, 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t now = 1000;
    AudioDataStore store([&now] { return now; });
    // The temporary string lives until the call returns, so its data is valid just that long.
    store.AddAudioData(true, std::string(c.first_bytes, 'a').data(), c.first_bytes,
                       "{\"sample_rate\":16000}");
    now += c.pause_ms;
    store.AddAudioData(true, std::string(100, 'b').data(), 100, c.second_json);
    int rate = 0;
    EXPECT_EQ(store.TakeAudioData(true, &rate).size(), c.kept);
    // Taking the data empties the buffer. The other direction has a buffer of its own, to which
    // nothing was added.
    EXPECT_TRUE(store.TakeAudioData(true, &rate).empty());
    EXPECT_TRUE(store.TakeAudioData(false, &rate).empty());
  }
}

}  // namespace
