#include "im/model/image_bubble_info.h"

#include <algorithm>

void ImageBubbleInfo::SetDisplaySize(int width, int height) {
  // A size below zero comes from a broken attachment; it shows as nothing.
  width = std::max(0, width);
  height = std::max(0, height);
  double scale = 1.0;
  if (width > kMaxDisplayWidth) {
    scale = static_cast<double>(kMaxDisplayWidth) / width;
  }
  display_width = static_cast<int32_t>(width * scale);
  display_height = static_cast<int32_t>(height * scale);
}
