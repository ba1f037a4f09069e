#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

#include "foundation/records/agora_nim_account.h"
#include "foundation/records/one2one_call_info.h"

class ApiResult;

// The call service's four requests. Replies are read on the UI-helper thread
// and handed to the callbacks there.
namespace CallApi {

using StartImCallback = std::function<void(int code, const std::u16string& message,
                                           const One2OneCallInfo& info, bool signValid)>;
using AccountCallback =
    std::function<void(int code, const std::u16string& message, const AgoraNimAccount& account)>;

constexpr char kStartImPath[] = "/v3/common/start-im";
constexpr char kActionImPath[] = "/v3/common/action-im/";
constexpr char kChannelTokenPath[] = "/v3/common/ext-im-channel-token/agora/";
constexpr char kLoginTokensPath[] = "/v3/common/ext-login-tokens";

void StartIM(int64_t peerUid, const std::string& launchFrom, int64_t demandId,
             const std::string& failStatus, StartImCallback callback);
// Nobody waits for the answer.
void ActionIM(uint64_t callId, bool flag, const std::string& action);
void GetExtImChannelToken(int32_t extUid, const std::string& channel, AccountCallback callback);
void GetExtLoginTokens(AccountCallback callback);

// The reply readers, apart from the transport.
One2OneCallInfo ReadStartImReply(const ApiResult& result, int64_t peerUid, bool* signValid);
// The channel-token reply puts its channel key in the signalling-key field.
AgoraNimAccount ReadLoginTokens(const ApiResult& result);
AgoraNimAccount ReadChannelToken(const ApiResult& result);
// The channel as it enters the token path: a peer's text never steers the path.
std::string ChannelTokenPath(const std::string& channel);
// The extra data's "sign" against the digest of its other members, compared
// in constant time.
bool IsReplySignValid(const Json::Value& extra);

}  // namespace CallApi
