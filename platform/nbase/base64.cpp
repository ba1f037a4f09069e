/*
 * Converts between bytes and Base64 text, six bits per character, with one alphabet string behind
 * both directions: encoding indexes it, and decoding uses a table built from it. Both build the
 * result aside and swap it in at the end, so input and output may be the same string.
 */
#include "platform/nbase/base64.h"

#include <array>
#include <cstdint>

namespace nbase {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;

std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(kInvalid);
  for (int i = 0; i < 64; ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}

// Needs a length that is a multiple of 4, which Base64Decode checks first; a non-empty input then
// has a character before its last.
int PaddingLength(const std::string& input) {
  if (input.empty() || input.back() != '=') {
    return 0;
  }
  return input[input.size() - 2] == '=' ? 2 : 1;
}

}  // namespace

bool Base64Encode(const std::string& input, std::string* output) {
  std::string encoded;
  encoded.reserve((input.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= input.size(); i += 3) {
    const uint32_t group = (static_cast<unsigned char>(input[i]) << 16) |
                           (static_cast<unsigned char>(input[i + 1]) << 8) |
                           static_cast<unsigned char>(input[i + 2]);
    encoded += kAlphabet[(group >> 18) & 63];
    encoded += kAlphabet[(group >> 12) & 63];
    encoded += kAlphabet[(group >> 6) & 63];
    encoded += kAlphabet[group & 63];
  }
  // One byte left gives two characters and two signs of padding: "M" becomes "TQ==". Two bytes
  // give three and one: "Ma" becomes "TWE=".
  const size_t rest = input.size() - i;
  if (rest > 0) {
    uint32_t group = static_cast<unsigned char>(input[i]) << 16;
    if (rest == 2) {
      group |= static_cast<unsigned char>(input[i + 1]) << 8;
    }
    encoded += kAlphabet[(group >> 18) & 63];
    encoded += kAlphabet[(group >> 12) & 63];
    encoded += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    encoded += '=';
  }
  output->swap(encoded);
  return true;
}

bool Base64Decode(const std::string& input, std::string* output) {
  static const std::array<int8_t, 256> kTable = MakeDecodeTable();
  if (input.size() % 4 != 0) {
    return false;
  }
  const int padding = PaddingLength(input);
  const size_t data_length = input.size() - padding;
  std::string decoded;
  decoded.reserve(input.size() / 4 * 3);
  uint32_t bits = 0;
  int bit_count = 0;
  for (size_t i = 0; i < data_length; ++i) {
    const int8_t value = kTable[static_cast<unsigned char>(input[i])];
    // The padding sign is not in the alphabet, so a misplaced one ends here: "T===" has two cut
    // off and the third refused.
    if (value == kInvalid) {
      return false;
    }
    bits = (bits << 6) | static_cast<uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      decoded += static_cast<char>((bits >> bit_count) & 0xFF);
    }
  }
  // What is left over must be the zero fill of the last group.
  if ((bits & ((1u << bit_count) - 1)) != 0) {
    // "TQ==" leaves 0000 and decodes to "M", while "TR==" leaves 0001 and is refused.
    return false;
  }
  output->swap(decoded);
  return true;
}

}  // namespace nbase
