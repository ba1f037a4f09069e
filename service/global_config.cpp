/*
 * Fetches item lists and area codes from the service, turns the JSON replies into structs and
 * keeps them for later readers. GlobalConfig copies a path under its lock, releases the lock and
 * passes the path to ApiGlobalConfig, whose reply handler parses the data and calls back. The
 * result is stored under the same lock, and only if the code is 0. Paths must be set before the
 * requests that use them, and the getters return copies of what has arrived so far.
 */
#include "service/global_config.h"

#include "foundation/string_util.h"
#include "service/api_caller.h"

namespace {

// The service's numbers of the two item lists the client keeps.
constexpr int kFirstItemType = 1;
constexpr int kSecondItemType = 3;

// The element must be an object, because jsoncpp's operator[] does not accept arrays or plain
// values; the callers check this first. A value that cannot be read as text gives an empty string.
std::string TextMember(const Json::Value& element, const char* name) {
  std::string text;
  if (!JsonToText(element[name], text)) {
    text.clear();
  }
  return text;
}

}  // namespace

void ApiGlobalConfig::ApiGetItemList(const std::string& path, const std::string& type,
                                     const ItemListCallback& callback) {
  ApiParams params;
  ApiCaller().AsyncGet(
      path + type, params,
      [callback](const ApiResult& result) {
        std::vector<Grade> list;
        // A failed call or data that is no array leaves the list empty, but the callback still
        // runs, so the requester learns the code and message.
        if (result.IsSuccess() && result.data.isArray()) {
          for (const auto& element : result.data) {
            if (element.isObject()) {
              list.push_back({TextMember(element, "id"), UTF8ToUTF16(TextMember(element, "name"))});
            }
          }
        }
        if (callback) {
          callback(result.code, UTF8ToUTF16(result.msg), list);
        }
      },
      false);
}

void ApiGlobalConfig::ApiGetCountryList(const std::string& path,
                                        const CountryListCallback& callback) {
  ApiParams params;
  ApiCaller().AsyncGet(
      path, params,
      [callback](const ApiResult& result) {
        CountryMap map;
        if (result.IsSuccess() && result.data.isArray()) {
          for (const auto& element : result.data) {
            if (!element.isObject()) {
              continue;
            }
            Country country;
            country.areaCode = TextMember(element, "areaCode");
            // An unreadable groupId puts the entry in group 0 instead of dropping it.
            if (!JsonToInt32(element["groupId"], country.groupId)) {
              country.groupId = 0;
            }
            country.itemId = TextMember(element, "itemId");
            country.name = UTF8ToUTF16(TextMember(element, "name"));
            // Entries keep the reply's order within their group: groupIds 2, 1, 2 give group 1 the
            // second entry and group 2 the first and third.
            map[country.groupId].push_back(country);
          }
        }
        if (callback) {
          callback(result.code, UTF8ToUTF16(result.msg), map);
        }
      },
      false);
}

GlobalConfig& GlobalConfig::GetInstance() {
  static GlobalConfig instance;
  return instance;
}

void GlobalConfig::SetItemTypePath(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  item_type_path_ = path;
}

void GlobalConfig::LoadItemLists() {
  RequestItemList(kFirstItemType, ItemListCallback());
  RequestItemList(kSecondItemType, ItemListCallback());
}

// Call with lock_ held and keep it while using the pointer. Types other than 1 and 3 give null:
// their requests are neither limited to one at a time nor stored.
bool* GlobalConfig::PendingFlag(int type) {
  return type == kFirstItemType ? &pending1_ : type == kSecondItemType ? &pending3_ : nullptr;
}

void GlobalConfig::RequestItemList(int type, const ItemListCallback& callback) {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (bool* pending = PendingFlag(type)) {
      // One request per type is in flight at a time; a further one returns here without sending
      // anything or keeping its callback.
      if (*pending) {
        return;
      }
      *pending = true;
    }
    path = item_type_path_;
  }
  ApiGlobalConfig().ApiGetItemList(
      path, std::to_string(type),
      ToWeakCallback([this, type, callback](int code, std::u16string msg, std::vector<Grade> list) {
        OnItemList(type, code, msg, list, callback);
      }));
}

void GlobalConfig::OnItemList(int type, int code, const std::u16string& msg,
                              const std::vector<Grade>& list, const ItemListCallback& callback) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The flag is cleared on failure too, or the type could not be requested again. A nonzero code
    // leaves the earlier list in place.
    if (bool* pending = PendingFlag(type)) {
      *pending = false;
      if (code == 0) {
        (type == kFirstItemType ? item_list1_ : item_list3_) = list;
      }
    }
  }
  // Called after the lock is released, so that the callback may use GetItemList or
  // RequestItemList, which take the same non-recursive mutex.
  if (callback) {
    callback(code, msg, list);
  }
}

std::vector<Grade> GlobalConfig::GetItemList(int type) {
  std::lock_guard<std::mutex> hold(lock_);
  return type == kFirstItemType    ? item_list1_
         : type == kSecondItemType ? item_list3_
                                   : std::vector<Grade>();
}

void GlobalConfig::InitCountryList(const std::string& path) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    country_path_ = path;
  }
  RequestCountryList();
}

void GlobalConfig::RequestCountryList() {
  std::string path;
  {
    std::lock_guard<std::mutex> hold(lock_);
    path = country_path_;
  }
  ApiGlobalConfig().ApiGetCountryList(
      path, ToWeakCallback([this](int code, std::u16string, CountryMap& map) {
        if (code == 0) {
          std::lock_guard<std::mutex> hold(lock_);
          country_map_ = map;
        }
      }));
}

CountryMap GlobalConfig::GetCountryMap() {
  bool empty;
  {
    std::lock_guard<std::mutex> hold(lock_);
    empty = country_map_.empty();
  }
  // RequestCountryList takes lock_ itself, so the check above must have released it. Nothing here
  // waits for the reply: the map returned may still be empty, and a later call sees the loaded
  // one.
  if (empty) {
    RequestCountryList();
  }
  std::lock_guard<std::mutex> hold(lock_);
  return country_map_;
}
