/*
 * Turns the two channel requests into callbacks with plain records. Both use the same path: the
 * list request keeps the default method, the switch request posts its parameters. Replies pass
 * through ReadChannelLines, which tolerates malformed data, so callers get a code and message even
 * when no line could be read.
 */
#include "settings/api/channel_line_api.h"

#include "foundation/string_util.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

constexpr char kChannelsPath[] = "/v3/common/channels";

ChannelLineInfo ReadChannelLine(const Json::Value& member) {
  ChannelLineInfo line;
  if (!member.isObject()) {
    return line;
  }
  std::string name;
  if (JsonToText(member["name"], name)) {
    line.name = UTF8ToUTF16(name);
  }
  // Clearing after a failed conversion keeps the field empty, whatever the helper left in it.
  if (!JsonToText(member["channel"], line.channel)) {
    line.channel.clear();
  }
  int status = 0;
  // Only the number 1 counts as true: a status of 2, or one that does not convert, gives false.
  line.status = JsonToInt32(member["status"], status) && status == 1;
  if (!JsonToBool(member["recommend"], line.recommend)) {
    line.recommend = false;
  }
  if (!JsonToInt32(member["score"], line.score)) {
    line.score = 0;
  }
  return line;
}

}  // namespace

std::vector<ChannelLineInfo> ReadChannelLines(const ApiResult& result) {
  std::vector<ChannelLineInfo> lines;
  if (!result.IsSuccess() || !result.data.isArray()) {
    return lines;
  }
  // A member that is not an object still adds a default line, so positions match the reply.
  for (const Json::Value& member : result.data) {
    lines.push_back(ReadChannelLine(member));
  }
  return lines;
}

void ApiGetChannelList(ChannelListCallback callback) {
  ApiRequest request;
  request.path = kChannelsPath;
  SendApiRequest(request, [callback](const ApiResult& result) {
    // Calling an empty std::function would throw, so a caller may pass none.
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), ReadChannelLines(result));
    }
  });
}

void ApiSwitchChannel(const std::string& channel, const std::string& recommend,
                      ChannelSwitchCallback callback) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPost;
  request.path = kChannelsPath;
  request.params = {{"channel", channel}, {"recommend", recommend}};
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}
