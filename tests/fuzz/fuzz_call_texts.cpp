#include <cstddef>
#include <cstdint>
#include <string>

#include "call/api/call_api.h"
#include "call/call_custom_info.h"
#include "service/api_result.h"

// What a peer or the call service sends into a call: the caller's custom info,
// a control text, an acceptance text and a start reply. Each ends in a record
// or a refusal, never a crash; a refused caller leaves only signalling fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  One2OneCallInfo info;
  info.channelName = "chan";
  if (!ReadIncomingCustomInfo(text, "s_lin", &info) && !info.peerName.empty()) {
    __builtin_trap();
  }
  IsBusyText(text);
  ReadExchangeVersion(text);
  ApiResult result;
  if (ParseApiResult(text, result)) {
    bool valid = false;
    CallApi::ReadStartImReply(result, 1, &valid);
    CallApi::ReadChannelToken(result);
  }
  CallApi::ChannelTokenPath(text);
  return 0;
}
