// The friend replies are read from whatever the service sends: the readers
// never throw or crash, a page stays within its bound and the count is never
// negative.
#include <cstddef>
#include <cstdint>
#include <string>

#include "my_student/api/friend_replies.h"
#include "service/api_result.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ApiResult result;
  ParseApiResult(text, result);
  Check(FriendReplies::ReadFriendApplyList(result).size() <= FriendReplies::kMaxApplications);
  Check(FriendReplies::ReadFriendApplyCount(result) >= 0);
  return 0;
}
