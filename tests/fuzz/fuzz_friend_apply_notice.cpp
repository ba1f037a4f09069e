// The new-application notice reader takes any content: it never throws or
// crashes, and what it accepts is a JSON object that holds a 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "my_student/friend_apply_notice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  if (IsNewFriendApplyContent(content) &&
      (content.front() != '{' || content.find('2') == std::string::npos)) {
    std::abort();
  }
  return 0;
}
