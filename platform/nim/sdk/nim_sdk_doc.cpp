#include "nim_sdk.h"

// No storage service stands behind this SDK, so it knows no transcoded documents.
void NimSdk::GetDocInfoList(const Json::Value&, nim_json_cb cb, const void* user_data) {
  Json::Value result(Json::objectValue);
  result["count"] = 0;
  result["list"] = Json::Value(Json::arrayValue);
  Reply(Callback{cb, user_data}, 200, result);
}
