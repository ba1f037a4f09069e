/*
 * Converts the IM service's UTF-8 text to UTF-16 through QString.
 */
#include "im/model/im_message_types.h"

#include <QString>
#include <algorithm>
#include <climits>

std::u16string ImTextToWide(const std::string& text) {
  // The length is passed as an int, so it is capped at INT_MAX before the cast could overflow.
  return QString::fromUtf8(text.data(), static_cast<int>(std::min<size_t>(text.size(), INT_MAX)))
      .toStdU16String();
}
