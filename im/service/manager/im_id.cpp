/*
 * Checks an id byte by byte, treating it as UTF-8, before it is used in a request or a path.
 */
#include "im/service/manager/im_id.h"

namespace nim_comp {

namespace {

constexpr size_t kMaxIdCharacters = 64;

bool IsControlCharacter(unsigned char byte, unsigned char next) {
  // U+0000-U+001F, U+007F, and U+0080-U+009F (0xC2 0x80-0x9F in UTF-8).
  return byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F);
}

}  // namespace

bool IsValidImId(const std::string& id) {
  if (id.empty() || id.find("..") != std::string::npos) {
    return false;
  }
  size_t characters = 0;
  for (size_t i = 0; i < id.size(); ++i) {
    const auto byte = static_cast<unsigned char>(id[i]);
    const auto next = static_cast<unsigned char>(i + 1 < id.size() ? id[i + 1] : 0);
    if (byte == '/' || byte == '\\' || IsControlCharacter(byte, next)) {
      return false;
    }
    // Continuation bytes are not counted, so the limit is in characters: "é" is two bytes but
    // counts once, and 64 of them pass.
    if ((byte & 0xC0) != 0x80) {
      ++characters;
    }
  }
  return characters <= kMaxIdCharacters;
}

}  // namespace nim_comp
