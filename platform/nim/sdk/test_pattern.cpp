/*
 * Paints a test frame into one reused I420 buffer, back to front. Draw lays the colour bars over
 * the whole picture, then the moving bar, then a black band with the account on it, so each later
 * layer hides what lies below. Everything is drawn through Fill, which writes the brightness plane
 * and both colour planes; Write calls it once for each lit font pixel.
 */
#include "test_pattern.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
// Even, like the bar's height and step, so that Fill's rounding leaves glyph pixels and bar
// positions unchanged.
constexpr int kTextScale = 6;
constexpr int kBarHeight = 24;
constexpr int kBarStep = 8;

struct Colour {
  uint8_t y, u, v;
};

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr Colour kBars[] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                            {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

// A 3x5 font, rows from the top, '1' a lit pixel; letters show in capitals.
const std::map<char, const char*>& Glyphs() {
  // Each glyph needs 15 characters, since Write indexes them by row * 3 + column, up to 14.
  static const std::map<char, const char*> glyphs = {
      {'a', "010101111101101"}, {'b', "110101110101110"}, {'c', "011100100100011"},
      {'d', "110101101101110"}, {'e', "111100110100111"}, {'f', "111100110100100"},
      {'g', "011100101101011"}, {'h', "101101111101101"}, {'i', "111010010010111"},
      {'j', "001001001101010"}, {'k', "101101110101101"}, {'l', "100100100100111"},
      {'m', "101111111101101"}, {'n', "110101101101101"}, {'o', "010101101101010"},
      {'p', "110101110100100"}, {'q', "010101101110011"}, {'r', "110101110101101"},
      {'s', "011100010001110"}, {'t', "111010010010010"}, {'u', "101101101101111"},
      {'v', "101101101101010"}, {'w', "101101111111101"}, {'x', "101101010101101"},
      {'y', "101101010010010"}, {'z', "111001010100111"}, {'0', "111101101101111"},
      {'1', "010110010010111"}, {'2', "110001010100111"}, {'3', "110001010001110"},
      {'4', "101101111001001"}, {'5', "111100110001110"}, {'6', "011100111101111"},
      {'7', "111001010010010"}, {'8', "111101111101111"}, {'9', "111101111001110"},
      {'_', "000000000000111"}, {'-', "000000111000000"}, {'.', "000000000000010"},
      {'@', "111101111100011"}, {'?', "110001010000010"},
  };
  return glyphs;
}

}  // namespace

const std::string& TestPattern::Draw(const std::string& account, int64_t tick) {
  // 640 x 480 brightness bytes plus two quarter-size colour planes make 460800 bytes. The zeros do
  // not show, because eight bars of 80 pixels cover the full width.
  frame_.assign(kWidth * kHeight * 3 / 2, '\0');
  const int bar_width = kWidth / static_cast<int>(std::size(kBars));
  for (size_t i = 0; i < std::size(kBars); ++i) {
    const Colour& c = kBars[i];
    Fill(static_cast<int>(i) * bar_width, 0, bar_width, kHeight, c.y, c.u, c.v);
  }
  const int travel = kHeight - kBarHeight;
  // The top runs from 0 to 448 in steps of 8 and is back at 0 on tick 57, as 57 * 8 = 456 =
  // travel. On ticks 0 to 2 the 42-row text band hides the bar completely.
  const int bar_top = static_cast<int>((tick * kBarStep) % travel);
  Fill(0, bar_top, kWidth, kBarHeight, 235, 128, 128);
  const int text_height = kGlyphHeight * kTextScale;
  Fill(0, 0, kWidth, text_height + 2 * kTextScale, 16, 128, 128);
  Write(account, kTextScale, kTextScale, kTextScale);
  return frame_;
}

// Even coordinates and sizes keep the half-size colour planes aligned.
void TestPattern::Fill(int left, int top, int width, int height, uint8_t y, uint8_t u, uint8_t v) {
  left = std::clamp(left & ~1, 0, kWidth);
  top = std::clamp(top & ~1, 0, kHeight);
  // Counted from the clamped left, so a rectangle that starts outside the picture is shifted in,
  // not cut.
  const int right = std::clamp((left + width) & ~1, left, kWidth);
  const int bottom = std::clamp((top + height) & ~1, top, kHeight);
  char* luma = &frame_[0];
  char* u_plane = luma + kWidth * kHeight;
  char* v_plane = u_plane + (kWidth / 2) * (kHeight / 2);
  for (int row = top; row < bottom; ++row) {
    std::fill(luma + row * kWidth + left, luma + row * kWidth + right, static_cast<char>(y));
  }
  for (int row = top / 2; row < bottom / 2; ++row) {
    std::fill(u_plane + row * (kWidth / 2) + left / 2, u_plane + row * (kWidth / 2) + right / 2,
              static_cast<char>(u));
    std::fill(v_plane + row * (kWidth / 2) + left / 2, v_plane + row * (kWidth / 2) + right / 2,
              static_cast<char>(v));
  }
}

void TestPattern::Write(const std::string& text, int left, int top, int scale) {
  const int advance = (kGlyphWidth + 1) * scale;
  for (char raw : text) {
    // Stops before a glyph that would cross the right edge: from 6 in steps of 24, 26 characters
    // fit.
    if (left + kGlyphWidth * scale > kWidth) {
      return;
    }
    // The cast matters because tolower is undefined for negative values. Lookup goes byte by byte,
    // so a multi-byte character shows as several question marks.
    auto glyph = Glyphs().find(static_cast<char>(std::tolower(static_cast<unsigned char>(raw))));
    const char* bits = glyph != Glyphs().end() ? glyph->second : Glyphs().at('?');
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (bits[row * kGlyphWidth + column] == '1') {
          Fill(left + column * scale, top + row * scale, scale, scale, 235, 128, 128);
        }
      }
    }
    left += advance;
  }
}
