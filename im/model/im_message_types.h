#pragma once

#include <string>

// msg_type values of the IM messages the chat reads.
enum ImMessageType : int {
  kImMessageText = 0,
  kImMessageImage = 1,
  kImMessageAudio = 2,
  kImMessageNotification = 5,
  kImMessageFile = 6,
  kImMessageCustom = 100,
};

// UTF-8 from the IM service as UTF-16; an ill-formed sequence becomes U+FFFD
// instead of emptying the whole text.
std::u16string ImTextToWide(const std::string& text);
