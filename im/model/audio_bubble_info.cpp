#include "im/model/audio_bubble_info.h"

void AudioBubbleInfo::SetDuration(int milliseconds) {
  duration_ms = milliseconds;
  // Whole seconds rounded up, without the overflow of adding 999 first.
  duration_seconds = milliseconds / 1000 + (milliseconds % 1000 > 0 ? 1 : 0);
}
