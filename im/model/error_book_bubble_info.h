/*
 * Holds the data of an error-book reminder bubble: its text, its content type and who may see it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "im/model/base_bubble_info.h"

// Who sees an error-book reminder.
enum ErrorBookShowStrategy : int32_t {
  kShowToSender = 1,
  kShowToReceiver = 16,
  // The two single values combined: 1 + 16 = 17.
  kShowToBoth = 17,
};

// Kind 101: an error-book reminder.
class ErrorBookBubbleInfo : public BaseBubbleInfo {
public:
  ErrorBookBubbleInfo() { kind = kBubbleErrorBook; }

  void SetText(const std::u16string& value) { text = value; }

  std::u16string text;
  int32_t content_type = -1;
  // The initial 0 matches none of the strategies above.
  int32_t show_strategy = 0;
};
