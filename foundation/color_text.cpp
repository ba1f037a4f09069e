/*
 * Accepts a colour text by checking its exact length first, 6 or 7 with "#", then every digit.
 */
#include "foundation/color_text.h"

#include <cctype>

bool IsHexColorText(const std::string& color) {
  const size_t start = !color.empty() && color[0] == '#' ? 1 : 0;
  if (color.size() != start + 6) {
    return false;
  }
  for (size_t i = start; i < color.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(color[i]))) {
      return false;
    }
  }
  return true;
}
