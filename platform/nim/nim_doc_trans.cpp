/*
 * Forwards the document-transcoding calls to the SDK. Notifications and list queries go through
 * SdkCall and reach the callback as DocTransInfo records, while GetPageUrl calls the library
 * directly and returns its text at once.
 */
#include "platform/nim/nim_doc_trans.h"

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_call.h"
#include "platform/nim/nim_sdk_library.h"

namespace nim {

namespace {

// The result is a buffer the SDK allocated, to be given back through nim_global_free_buf rather
// than free or delete.
typedef char* (*PageUrlFunction)(const char* url_prefix, int pic_type, int quality, int page);
typedef void (*FreeFunction)(void* data);

}  // namespace

void DocTrans::RegNotifyCb(const DocInfoCallback& callback, const std::string& json_extension) {
  SdkCall::Register("nim_doctrans_reg_notify_cb", json_extension,
                    ReadInto(callback, [](int code, const Json::Value& json) {
                      // The code is passed on as received; a "code" member in the JSON is not
                      // looked at.
                      return std::make_tuple(code, DocTransInfo::FromJson(json));
                    }));
}

void DocTrans::GetInfoList(const std::string& id, int limit, const std::string& json_extension,
                           const DocInfosCallback& callback) {
  Json::Value params(Json::objectValue);
  params["id"] = id;
  params["limit"] = limit;
  SdkCall::Operation("nim_doctrans_get_info_list", params, json_extension,
                     ReadInto(callback, [](int code, const Json::Value& json) {
                       // The count is the reply's own number and may differ from the size of the
                       // list, for instance when entries that are not objects were skipped.
                       return std::make_tuple(code, GetInt(json, "count"),
                                              DocTransListFromJson(Member(json, "list")));
                     }));
}

std::string DocTrans::GetPageUrl(const std::string& url_prefix, int pic_type, int quality,
                                 int page) {
  auto page_url =
      reinterpret_cast<PageUrlFunction>(SdkLibrary::Resolve("nim_doctrans_get_page_url"));
  // Both functions are resolved before either is called, so no text is obtained that could not be
  // given back.
  auto free_buf = reinterpret_cast<FreeFunction>(SdkLibrary::Resolve("nim_global_free_buf"));
  if (page_url == nullptr || free_buf == nullptr) {
    return "";
  }
  char* text = page_url(url_prefix.c_str(), pic_type, quality, page);
  // A std::string must not be built from null, and the copy has to be made before free_buf
  // releases the text.
  std::string url = text != nullptr ? text : "";
  free_buf(text);
  return url;
}

}  // namespace nim
