#pragma once

#include <cstdint>
#include <string>

// One error-book item the teacher chose to take into a call.
struct CallErrorBookItem {
  int index = 0;
  int64_t itemId = 0;
  std::string text;
  std::u16string title;
};
