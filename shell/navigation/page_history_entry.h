#pragma once

#include <cstdint>

// One shown page of the main window: page and sub page indices plus two values
// whose meaning belongs to the page that pushed it. {-1, -1, 0, 0} is none.
struct PageHistoryEntry {
  int32_t page = -1;
  int32_t sub_page = -1;
  int32_t value1 = 0;
  int32_t value2 = 0;

  bool IsNone() const { return page == -1; }
  bool operator==(const PageHistoryEntry& other) const {
    return page == other.page && sub_page == other.sub_page && value1 == other.value1 &&
           value2 == other.value2;
  }
  bool operator!=(const PageHistoryEntry& other) const { return !(*this == other); }
};
