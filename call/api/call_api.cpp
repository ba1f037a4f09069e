/*
 * Sends the call service's requests and turns the replies into call and account records. Each
 * request hands ApiCaller a handler that runs the matching reader and passes code, message and
 * record to the caller's callback; ActionIM alone drops its reply. In the start reply the data
 * holds the call id, while the extra data holds the remaining fields and their signature. A bad
 * signature does not stop the reading: the verdict goes to the callback, which must act on it.
 */
#include "call/api/call_api.h"

#include <map>
#include <utility>

#include "call/call_custom_info.h"
#include "foundation/class_online_log_line.h"
#include "foundation/log_levels.h"
#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_caller.h"
#include "service/api_result.h"

namespace CallApi {
namespace {

using ReplyMembers::TextOf;

// Visits every byte of the longer text instead of stopping at the first difference, and reads the
// shorter one as zeros past its end. The length test goes into diff first, so a text and the same
// text with a zero byte added still differ.
bool SameBytes(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const std::string& longer = a.size() >= b.size() ? a : b;
  for (size_t i = 0; i < longer.size(); ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= x ^ y;
  }
  return diff == 0;
}

// Keeps empty pieces and returns at least one: "a,,b" gives "a", "" and "b", and empty text gives
// one empty piece.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For the last piece comma is npos, which makes the count huge; substr cuts it at the end of
    // the text.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) {
      return parts;
    }
    start = comma + 1;
  }
}

// The id may come as a number or as text; a missing value, a negative number or another type gives
// 0.
uint64_t ReadCallId(const Json::Value& data) {
  uint64_t id = 0;
  if (data.isUInt64()) {
    return data.asUInt64();
  }
  if (data.isString()) {
    StringToUint64(data.asString(), &id);
  }
  return id;
}

}  // namespace

bool IsReplySignValid(const Json::Value& extra) {
  if (!extra.isObject()) {
    return false;
  }
  ApiParams members;
  std::string expected;
  for (const std::string& name : extra.getMemberNames()) {
    std::string value;
    JsonToText(extra[name], value);
    // The signature cannot cover itself, so it is kept out of the members that are digested.
    if (name == "sign") {
      expected = value;
    } else {
      members[name] = value;
    }
  }
  return SameBytes(CalcParamsSign(members), expected);
}

One2OneCallInfo ReadStartImReply(const ApiResult& result, int64_t peerUid, bool* signValid) {
  // Logged before any check, so failed replies are recorded too.
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CallApi::StartIM result: {0}")
      .AppendText(ToCompactJson(result.extraData));
  One2OneCallInfo info;
  // Taken from the request, not the reply, so it is set even when the call fails.
  info.calleeId = peerUid;
  *signValid = true;
  // A failed reply is not checked and reports its signature as valid; callers must look at the
  // code before the flag.
  if (!result.IsSuccess()) {
    return info;
  }
  const Json::Value& extra = result.extraData;
  *signValid = IsReplySignValid(extra);
  info.servImId = static_cast<int64_t>(ReadCallId(result.data));
  ApplyVendorCode(TextOf(extra, "channel"), &info);
  for (std::string& account : SplitAtCommas(TextOf(extra, "peerAccountList"))) {
    info.peerAccountList.push_back(std::move(account));
  }
  double price = 0;
  // A price that cannot be read leaves the record's default in place.
  if (StringToDouble(TextOf(extra, "price"), &price)) {
    info.onlinePrice = price;
  }
  info.peerAccid = TextOf(extra, "peerAccid");
  info.channelName = TextOf(extra, "channelName");
  info.mixStreamId = TextOf(extra, "mixZegoStreamId");
  info.myStreamId = TextOf(extra, "myZegoStreamId");
  info.peerStreamId = TextOf(extra, "peerZegoStreamId");
  info.zegoRoomId = TextOf(extra, "zegoRoomId");
  return info;
}

// After a failed reply the account keeps its default fields, so the code is what tells the caller.
AgoraNimAccount ReadLoginTokens(const ApiResult& result) {
  AgoraNimAccount account;
  if (result.IsSuccess()) {
    account.accid = TextOf(result.data, "accid");
    account.token = TextOf(result.data, "token");
    account.agoraUser2 = TextOf(result.data, "agoraUser2");
    account.agoraUser2SignalKey = TextOf(result.data, "agoraUser2SignalKey");
  }
  return account;
}

AgoraNimAccount ReadChannelToken(const ApiResult& result) {
  AgoraNimAccount account;
  if (result.IsSuccess()) {
    account.agoraUser2SignalKey = TextOf(result.data, "channelKey");
    account.recordingKey = TextOf(result.data, "recordingKey");
  }
  return account;
}

std::string ChannelTokenPath(const std::string& channel) {
  return kChannelTokenPath + PercentEncode(channel);
}

// The callback may be empty, in which case the reply is read and logged but goes nowhere.
void StartIM(int64_t peerUid, const std::string& launchFrom, int64_t demandId,
             const std::string& failStatus, StartImCallback callback) {
  ApiParams params{{"launchFrom", launchFrom},
                   {"peerUid", std::to_string(peerUid)},
                   {"demandId", std::to_string(demandId)},
                   {"failStatus", failStatus}};
  ApiCaller().AsyncPost(
      kStartImPath, params,
      [peerUid, callback](const ApiResult& result) {
        bool signValid = true;
        const One2OneCallInfo info = ReadStartImReply(result, peerUid, &signValid);
        if (callback) {
          callback(result.code, UTF8ToUTF16(result.msg), info, signValid);
        }
      },
      true);
}

// The id becomes the end of the path: 42 posts to /v3/common/action-im/42.
void ActionIM(uint64_t callId, bool flag, const std::string& action) {
  ApiParams params{{"flag", flag ? "true" : "false"}, {"action", action}};
  ApiCaller().AsyncPost(
      std::string(kActionImPath) + Uint64ToString(callId), params, [](const ApiResult&) {}, true);
}

// The callback must be set: it is called without a test, and an empty std::function throws.
void GetExtImChannelToken(int32_t extUid, const std::string& channel, AccountCallback callback) {
  ApiParams params{{"extUid", std::to_string(extUid)}};
  ApiCaller().AsyncGet(
      ChannelTokenPath(channel), params,
      [callback](const ApiResult& result) {
        callback(result.code, UTF8ToUTF16(result.msg), ReadChannelToken(result));
      },
      true);
}

// Needs a callback that is set, like GetExtImChannelToken.
void GetExtLoginTokens(AccountCallback callback) {
  ApiParams params;
  ApiCaller().AsyncGet(
      kLoginTokensPath, params,
      [callback](const ApiResult& result) {
        callback(result.code, UTF8ToUTF16(result.msg), ReadLoginTokens(result));
      },
      true);
}

}  // namespace CallApi
