/*
 * Stores a call record's line as text, with the kind set at construction for code that dispatches
 * on it.
 */
#pragma once

#include <string>

#include "im/model/base_bubble_info.h"

// Kind 100: a call record line.
class CalloutBubbleInfo : public BaseBubbleInfo {
public:
  CalloutBubbleInfo() { kind = kBubbleCallout; }

  void SetText(const std::u16string& value) { text = value; }

  std::u16string text;
};
