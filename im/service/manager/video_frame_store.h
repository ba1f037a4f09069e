#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/critical_section_lock.h"

namespace nim_comp {

// The newest I420 frame of one source. The buffer grows only when a larger frame comes.
struct VideoFrameRecord {
  std::unique_ptr<uint8_t[]> buffer;
  size_t capacity = 0;
  size_t length = 0;
  int width = 0;
  int height = 0;
  int64_t timestamp = 0;
};

// Keeps the newest frame of the local camera and of each peer, and hands them
// out scaled, mirrored and converted as a painter asks. Frames come from the
// SDK's video threads and are fetched from the GUI thread, under one lock.
class VideoFrameStore {
public:
  // Frames larger than this are refused (8K UHD).
  static constexpr int kMaxSide = 7680;
  static constexpr int64_t kMaxAgeMs = 1000;

  using Clock = std::function<int64_t()>;
  // clock: milliseconds since 1970; the local clock when empty.
  explicit VideoFrameStore(Clock clock = nullptr);

  // Bytes of an I420 frame of that size (the colour planes round up).
  static size_t I420Size(int width, int height);

  // json: the SDK's frame text; a received frame without an "account" is dropped,
  // as is a frame whose length is shorter than its size says.
  void AddVideoFrame(bool capture, const char* data, size_t length, int width, int height,
                     const std::string& json);

  // The frame of account ("" for the camera) when it is newer than *timestamp and
  // less than a second old. A width or height of 0 or less takes the frame's own size;
  // both are then made even. Writes ARGB (B, G, R, A bytes; stride width x 4) or
  // I420 into out, which must hold out_size bytes; a smaller buffer gets nothing.
  bool GetVideoFrame(const std::string& account, int64_t* timestamp, uint8_t* out, size_t out_size,
                     int* width, int* height, bool mirror, bool to_argb);

private:
  uint8_t* Scratch(size_t index, size_t size);

  Clock clock_;
  CriticalSectionLock lock_;
  VideoFrameRecord capture_;
  std::map<std::string, VideoFrameRecord> received_;
  // Scaled and mirrored images on their way to the caller, reused between fetches.
  std::unique_ptr<uint8_t[]> scratch_[2];
  size_t scratch_size_[2] = {0, 0};
};

}  // namespace nim_comp
