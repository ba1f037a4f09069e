#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>

#include "platform/player/player_api.h"

// The video view's record of its one player of the library.
struct PlayerWrapper {
  PlayerHandle handle = nullptr;
  // The view's native window: the library draws into it and reports to it.
  WId window = 0;
  bool playing = false;
  bool ready = false;
  // The last rectangle given to the library.
  QRect output;
  // Written to the library at every "OPEN".
  int render_mode = 0;
  int64_t duration = 0;
  int64_t position = 0;
};
