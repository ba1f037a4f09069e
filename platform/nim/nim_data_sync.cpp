/*
 * Registers the callback for finished synchronisations and unpacks each JSON notice for it.
 */
#include "platform/nim/nim_data_sync.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"

namespace nim {

void DataSync::RegCompleteCb(const DataSyncCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_data_sync_reg_complete_cb", json_extension,
                    ReadInto(callback, [](int, const Json::Value& json) {
                      // The tuple follows the callback's parameter order; type and status are both
                      // ints, so a swap would still compile.
                      return std::make_tuple(GetInt(json, "type"), GetInt(json, "status"),
                                             GetString(json, "info"));
                    }));
}

}  // namespace nim
