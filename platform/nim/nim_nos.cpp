#include "platform/nim/nim_nos.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

void NOS::RegDownloadCb(const DownloadCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_nos_reg_download_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      return std::make_tuple(GetInt(json, "code", code),
                                             GetString(json, "file_path"),
                                             GetString(json, "call_id"), GetString(json, "res_id"));
                    }));
}

}  // namespace nim
