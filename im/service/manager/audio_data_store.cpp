/*
 * Keeps two separate PCM buffers, index 1 for captured and 0 for received audio, which one side
 * fills and another empties. One lock guards both buffers, so adding, taking and resetting can
 * happen on different threads.
 */
#include "im/service/manager/audio_data_store.h"

#include <json/value.h>

#include "foundation/critical_section_holder.h"
#include "foundation/json_parse.h"
#include "foundation/sys_util.h"
#include "platform/nim/nim_json.h"

namespace nim_comp {

AudioDataStore::AudioDataStore(VideoFrameStore::Clock clock)
    : clock_(clock ? std::move(clock) : VideoFrameStore::Clock([] {
        return static_cast<int64_t>(GetCurrentTimeMs());
      })) {}

void AudioDataStore::AddAudioData(bool capture, const char* data, size_t length,
                                  const std::string& json) {
  if (data == nullptr) {
    return;
  }
  Json::Value info;
  // Both unreadable JSON and a missing sample_rate give 16000.
  const int rate = ParseJson(json, &info) ? nim::GetInt(info, "sample_rate", kDefaultSampleRate)
                                          : kDefaultSampleRate;
  CriticalSectionHolder holder(lock_);
  const int64_t now = clock_();
  Buffer& buffer = buffers_[capture ? 1 : 0];
  // The size is tested before the append, so a buffer may pass the limit once: with 6400 bytes
  // held, 320 more make 6720, and the next call clears first. A pause of exactly 1000 ms still
  // continues the buffer.
  if (rate != buffer.sample_rate || now - buffer.last_append > kMaxPauseMs ||
      buffer.bytes.size() > kMaxBytes) {
    buffer.bytes.clear();
  }
  buffer.sample_rate = rate;
  buffer.last_append = now;
  buffer.bytes.append(data, length);
}

std::string AudioDataStore::TakeAudioData(bool capture, int* sample_rate) {
  CriticalSectionHolder holder(lock_);
  Buffer& buffer = buffers_[capture ? 1 : 0];
  *sample_rate = buffer.sample_rate;
  std::string bytes;
  // Swapping empties the buffer without copying the bytes; its rate and last append time stay, so
  // the pause is still measured from the last append.
  bytes.swap(buffer.bytes);
  return bytes;
}

void AudioDataStore::Reset() {
  CriticalSectionHolder holder(lock_);
  for (Buffer& buffer : buffers_) {
    buffer = Buffer();
  }
}

}  // namespace nim_comp
