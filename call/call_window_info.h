#pragma once

#include <string>

// What the call window shows of a call.
struct CallWindowInfo {
  bool outgoing = false;
  bool trial = false;
  int trialMinutes = 0;
  std::u16string peerName;
  std::string peerHeadUrl;
};
