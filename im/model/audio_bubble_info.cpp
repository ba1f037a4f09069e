#include "im/model/audio_bubble_info.h"

#include <algorithm>

void AudioBubbleInfo::SetDuration(int milliseconds) {
  // A duration below zero comes from a broken attachment; it shows as none.
  milliseconds = std::max(0, milliseconds);
  duration_ms = milliseconds;
  // Whole seconds rounded up, without the overflow of adding 999 first.
  duration_seconds = milliseconds / 1000 + (milliseconds % 1000 > 0 ? 1 : 0);
}
