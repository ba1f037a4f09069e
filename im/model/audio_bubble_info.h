#pragma once

#include <cstdint>
#include <string>

#include "im/model/base_bubble_info.h"

// Kind 2: a voice message.
class AudioBubbleInfo : public BaseBubbleInfo {
public:
  AudioBubbleInfo() { kind = kBubbleAudio; }

  void SetUrl(const std::string& value) { url = value; }
  void SetLocalPath(const std::u16string& value) { local_path = value; }
  // Keeps the milliseconds and shows whole seconds, rounded up.
  void SetDuration(int milliseconds);

  std::string url;
  int32_t duration_seconds = 0;
  int32_t duration_ms = 0;
  std::u16string local_path;
};
