#pragma once

#include <cstdint>
#include <string>

// The picture the SDK shows for a party's video: colour bars, the party's
// account written across the top and a bar that moves down with each frame.
// I420, kWidth x kHeight.
class TestPattern {
public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // The frame of that party at that tick; valid until the next call.
  const std::string& Draw(const std::string& account, int64_t tick);

private:
  void Fill(int left, int top, int width, int height, uint8_t y, uint8_t u, uint8_t v);
  void Write(const std::string& text, int left, int top, int scale);

  std::string frame_;
};
