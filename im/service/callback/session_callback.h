#pragma once

#include <string>
#include <vector>

#include "platform/nim/nim_msg_def.h"

namespace nim_comp {

// The SDK's message events, registered by IM start-up; each hands its event to
// the session manager.
void OnSendMsgAckCallback(const nim::SendMessageArc& arc);
void OnReceiveMsgCallback(const nim::IMMessage& message);
void OnReceiveMsgsCallback(const std::vector<nim::IMMessage>& messages);
void OnSendCustomSysmsgCallback(const nim::SendMessageArc& arc);
void OnMsgStatusChangedCallback(const nim::MessageStatusChangedResult& result);
void OnDownloadCallback(int code, const std::string& file_path, const std::string& call_id,
                        const std::string& res_id);

}  // namespace nim_comp
