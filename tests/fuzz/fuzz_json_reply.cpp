// Every reply, message and state file from outside is read through the one
// JSON helper, and the cloud store's replies through the platform layer's own
// bounded parse: neither throws nor yields a value deeper than its bound, and
// what the helper accepts makes a result (as the upload reply does) without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <json/value.h>

#include "foundation/json_parse.h"
#include "platform/qiniu/qiniu_reply.h"
#include "service/api_result.h"

namespace {

int Depth(const Json::Value& value) {
  int deepest = 0;
  if (value.isArray() || value.isObject()) {
    for (const Json::Value& member : value) {
      const int depth = Depth(member);
      deepest = depth > deepest ? depth : deepest;
    }
    return deepest + 1;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool strict : {false, true}) {
    Json::Value root;
    if (!ParseJson(text, &root, strict)) {
      continue;
    }
    if (Depth(root) > kMaxJsonDepth) {
      std::abort();
    }
    const ApiResult result(root);
    result.IsSuccess();
    result.GetDataString("url");
  }
  Json::Value reply;
  if (QiniuReadReply(text, &reply) && Depth(reply) > kQiniuMaxReplyDepth) {
    std::abort();
  }
  return 0;
}
