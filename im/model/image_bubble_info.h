#pragma once

#include <cstdint>
#include <string>

#include "im/model/base_bubble_info.h"

// Kind 1: a picture.
class ImageBubbleInfo : public BaseBubbleInfo {
public:
  static constexpr int kMaxDisplayWidth = 260;

  ImageBubbleInfo() { kind = kBubbleImage; }

  // Scales a picture wider than 260 down to 260, keeping its proportions.
  void SetDisplaySize(int width, int height);
  void SetUrl(const std::string& value) { url = value; }
  void SetLocalPath(const std::u16string& value) { local_path = value; }
  std::u16string GetImagePath() const { return local_path; }

  std::string url;
  std::u16string local_path;
  int32_t display_height = 0;
  int32_t display_width = 0;
};
