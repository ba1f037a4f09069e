// Times the video frame store with a 1280x720 I420 frame as 640x480 ARGB against calling
// libyuv directly on the same buffers (box scale, then ARGB), in alternating rounds: the
// store from each frame's arrival (the copy it keeps) to its fetch, which is what a video
// view pays per frame, and its fetch alone of one stored frame. Prints frames per second
// of each and their ratios to libyuv. --short times one round, to see that it still works.
#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "im/service/manager/video_frame_store.h"

namespace {

using nim_comp::VideoFrameStore;

constexpr int kInWidth = 1280;
constexpr int kInHeight = 720;
constexpr int kOutWidth = 640;
constexpr int kOutHeight = 480;
constexpr int kFramesPerRound = 200;

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> frame(VideoFrameStore::I420Size(kInWidth, kInHeight));
  for (size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<uint8_t>((i * 7 + (i / kInWidth) * 13) & 0xff);
  }
  return frame;
}

// The floor: what libyuv costs on its own for the same work.
struct Direct {
  std::vector<uint8_t> scaled =
      std::vector<uint8_t>(VideoFrameStore::I420Size(kOutWidth, kOutHeight));

  void Convert(const std::vector<uint8_t>& in, uint8_t* out) {
    const uint8_t* y = in.data();
    const uint8_t* u = y + kInWidth * kInHeight;
    const uint8_t* v = u + (kInWidth / 2) * (kInHeight / 2);
    uint8_t* sy = scaled.data();
    uint8_t* su = sy + kOutWidth * kOutHeight;
    uint8_t* sv = su + (kOutWidth / 2) * (kOutHeight / 2);
    libyuv::I420Scale(y, kInWidth, u, kInWidth / 2, v, kInWidth / 2, kInWidth, kInHeight, sy,
                      kOutWidth, su, kOutWidth / 2, sv, kOutWidth / 2, kOutWidth, kOutHeight,
                      libyuv::kFilterBox);
    libyuv::I420ToARGB(sy, kOutWidth, su, kOutWidth / 2, sv, kOutWidth / 2, out, kOutWidth * 4,
                       kOutWidth, kOutHeight);
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = Option(argc, argv, "--repeats", ShortRun(argc, argv) ? 1 : 9);
  const std::vector<uint8_t> frame = Frame();
  const size_t out_size = static_cast<size_t>(kOutWidth) * kOutHeight * 4;
  std::vector<uint8_t> store_out(out_size);
  std::vector<uint8_t> direct_out(out_size);
  VideoFrameStore store([] { return int64_t{1}; });
  Direct direct;

  // Checked once before timing: both roads give the same picture.
  store.AddVideoFrame(true, reinterpret_cast<const char*>(frame.data()), frame.size(), kInWidth,
                      kInHeight, "{}");
  int64_t last = 0;
  int width = kOutWidth, height = kOutHeight;
  direct.Convert(frame, direct_out.data());
  if (!store.GetVideoFrame("", &last, store_out.data(), out_size, &width, &height, false, true) ||
      store_out != direct_out) {
    std::fprintf(stderr, "the store's frame differs from libyuv's\n");
    return 1;
  }

  // The stored frame fetched again: the conversion without the store's copy.
  const auto fetch_only = [&] {
    last = 0;
    width = kOutWidth;
    height = kOutHeight;
    store.GetVideoFrame("", &last, store_out.data(), out_size, &width, &height, false, true);
  };
  // Each frame arrives and is fetched, as a video view's frames are.
  const auto arrive_and_fetch = [&] {
    store.AddVideoFrame(true, reinterpret_cast<const char*>(frame.data()), frame.size(), kInWidth,
                        kInHeight, "{}");
    fetch_only();
  };
  const auto rate = [](auto&& one_frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) {
      one_frame();
    }
    return kFramesPerRound / Seconds(start);
  };

  std::vector<double> direct_fps;
  std::vector<double> store_fps;
  std::vector<double> fetch_fps;
  std::vector<double> store_ratios;
  std::vector<double> fetch_ratios;
  for (int round = 0; round < repeats; ++round) {
    const double direct_rate = rate([&] { direct.Convert(frame, direct_out.data()); });
    const double store_rate = rate(arrive_and_fetch);
    const double fetch_rate = rate(fetch_only);
    direct_fps.push_back(direct_rate);
    store_fps.push_back(store_rate);
    fetch_fps.push_back(fetch_rate);
    store_ratios.push_back(store_rate / direct_rate);
    fetch_ratios.push_back(fetch_rate / direct_rate);
  }
  std::printf("1280x720 I420 -> 640x480 ARGB, %d frames per round, %d rounds\n", kFramesPerRound,
              repeats);
  PrintSpread("libyuv directly", SpreadOf(direct_fps), "frames/s");
  PrintSpread("store, copy and fetch", SpreadOf(store_fps), "frames/s");
  PrintSpread("store, fetch alone", SpreadOf(fetch_fps), "frames/s");
  PrintSpread("copy+fetch / libyuv", SpreadOf(store_ratios), "x (goal >= 0.95)");
  PrintSpread("fetch alone / libyuv", SpreadOf(fetch_ratios), "x");
  return 0;
}
