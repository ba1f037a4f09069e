#pragma once

#include <cstdint>
#include <string>

// A class-room command as a member's client sent it. roomId is -1 when the
// text named no room a number can stand for.
struct ReceivedClassroomCommand {
  int64_t roomId = -1;
  int command = 0;
  std::string uid;
  bool isSpeak = false;
  bool isHandup = false;
};
