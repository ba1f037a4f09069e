#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/critical_section_lock.h"
#include "im/service/manager/video_frame_store.h"

namespace nim_comp {

// Collects the PCM bytes of captured and of received audio for whoever takes them.
// A buffer starts afresh when the sample rate changes, after a pause of more than
// a second, or once it holds more than 6400 bytes.
class AudioDataStore {
public:
  static constexpr int kDefaultSampleRate = 16000;
  static constexpr size_t kMaxBytes = 6400;
  static constexpr int64_t kMaxPauseMs = 1000;

  explicit AudioDataStore(VideoFrameStore::Clock clock = nullptr);

  // json: the SDK's text with "sample_rate" (16000 when it does not read).
  void AddAudioData(bool capture, const char* data, size_t length, const std::string& json);
  // The bytes collected so far (the buffer is emptied) and their sample rate.
  std::string TakeAudioData(bool capture, int* sample_rate);
  void Reset();

private:
  struct Buffer {
    std::string bytes;
    int64_t last_append = 0;
    int sample_rate = kDefaultSampleRate;
  };

  VideoFrameStore::Clock clock_;
  CriticalSectionLock lock_;
  Buffer buffers_[2];
};

}  // namespace nim_comp
