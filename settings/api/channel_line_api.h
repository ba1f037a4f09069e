#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/records/channel_line_info.h"

class ApiResult;

// The network lines the service offers for lessons. Each callback runs once on
// the UI-helper thread with the result code, the message and what the reply held.
using ChannelListCallback = std::function<void(int code, const std::u16string& msg,
                                               const std::vector<ChannelLineInfo>& lines)>;
using ChannelSwitchCallback = std::function<void(int code, const std::u16string& msg)>;

void ApiGetChannelList(ChannelListCallback callback);
// recommend: "true" when the teacher confirms the line already in use, else "false".
void ApiSwitchChannel(const std::string& channel, const std::string& recommend,
                      ChannelSwitchCallback callback);

// The lines of a list reply: empty unless it succeeded and its data is an
// array. Members of another type than expected read as empty, 0 or false.
std::vector<ChannelLineInfo> ReadChannelLines(const ApiResult& result);
