/*
 * Accepts a picture name only when it passes three tests in turn, and logs just the length of a
 * refused one.
 */
#include "lesson/window/picture_name.h"

#include "foundation/log_line.h"
#include "lesson/board/web_address.h"
#include "lesson/core/class_image_manager.h"

namespace {

constexpr char kLeaf[] = "_leaf";

bool HoldsForbiddenText(const std::string& name) {
  if (name.find("../") != std::string::npos || name.find("..\\") != std::string::npos) {
    return true;
  }
  for (const char c : name) {
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
    // negative and count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ';') {
      return true;
    }
  }
  return false;
}

// Digits right after the first "_leaf", read no further than the bound.
bool LeafWithinBound(const std::string& name) {
  const size_t at = name.find(kLeaf);
  if (at == std::string::npos) {
    return false;
  }
  // sizeof counts the closing zero of the array, so 6 - 1 = 5 characters are skipped.
  size_t i = at + sizeof(kLeaf) - 1;
  if (i >= name.size() || name[i] < '0' || name[i] > '9') {
    return false;
  }
  int value = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    value = value * 10 + (name[i] - '0');
    // Checking after each digit ends a long number before value can overflow. In "a_leaf12.png"
    // the digits give 1, then 12, and the dot ends the loop.
    if (value > ClassImageManager::kMaxPictureIndex) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsAcceptablePictureName(const std::string& name) {
  if (IsWebAddress(name) && !HoldsForbiddenText(name) && LeafWithinBound(name)) {
    return true;
  }
  // Outside text stays out of the log: it may hold anything.
  LOG_LINE(LV_WAR, u"picture name of {0} bytes refused").AppendInt64(static_cast<int64_t>(name.size()));
  return false;
}
