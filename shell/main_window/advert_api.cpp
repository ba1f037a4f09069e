/*
 * Fetches adverts from the poster host and flattens the reply into parallel lists of picture and
 * link URLs. The two public calls differ in path and kind only; both go through one request
 * helper, whose reply handler parses the data and passes the lists on.
 */
#include "shell/main_window/advert_api.h"

#include "foundation/app_config.h"
#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_caller.h"

namespace {

// A missing or non-text member reads as empty, so both lists grow together.
void Append(const Json::Value& entry, AdvertList& list) {
  list.images.push_back(ReplyMembers::TextOf(entry, "image"));
  list.urls.push_back(ReplyMembers::TextOf(entry, "url"));
}

void RequestAdverts(const char* path, AdvertKind kind, AdvertCallback callback) {
  ApiParams params;
  const std::string url = AppConfig::GetHost("API_POSTER_HOST") + path;
  ApiCaller().AsyncGet(
      url, params,
      [kind, callback](const ApiResult& result) {
        // An empty callback is accepted: the request is still sent and its reply dropped.
        if (!callback) {
          return;
        }
        AdvertList list = ReadAdverts(result, kind);
        callback(result.code, UTF8ToUTF16(result.GetMsg()), std::move(list.images),
                 std::move(list.urls));
      },
      true);
}

}  // namespace

AdvertList ReadAdverts(const ApiResult& result, AdvertKind kind) {
  AdvertList list;
  const Json::Value data = result.GetData();
  if (result.code != 0 || !result.parsed || !data.isArray()) {
    return list;
  }
  // Banner data holds the adverts directly, pop data holds groups of them:
  // [{"list":[a,b]},{"list":[c]}] yields a, b, c in that order.
  for (const Json::Value& element : data) {
    if (kind == AdvertKind::kBanner) {
      Append(element, list);
      continue;
    }
    // The object test must come first, as JsonCpp rejects a member lookup on a number or text.
    if (!element.isObject() || !element["list"].isArray()) {
      continue;
    }
    for (const Json::Value& entry : element["list"]) {
      Append(entry, list);
    }
  }
  return list;
}

void ApiGetPopAdverts(AdvertCallback callback) {
  RequestAdverts("/vexa-activity/external/adverts/pop/", AdvertKind::kPop, std::move(callback));
}

void ApiGetBannerAdverts(AdvertCallback callback) {
  RequestAdverts("/vexa-activity/external/adverts/banner/", AdvertKind::kBanner,
                 std::move(callback));
}
