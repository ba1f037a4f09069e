/*
 * Hands out one process-wide flag by reference, so callers assign through it.
 */
#include "ui_kit/video_auto_play.h"

bool& VideoAutoPlay() {
  static bool auto_play = true;
  return auto_play;
}
