#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>

#include "platform/nbase/weak_callback.h"

// One entry of a server item list.
struct Grade {
  std::string id;
  std::u16string name;
};

// One telephone area code of a country or region.
struct Country {
  int groupId = 0;
  std::string itemId;
  std::u16string name;
  std::string areaCode;
};

using CountryMap = std::map<int, std::vector<Country>>;
using ItemListCallback = std::function<void(int, std::u16string, std::vector<Grade>)>;
using CountryListCallback = std::function<void(int, std::u16string, CountryMap&)>;

// The two kinds of dictionary request and the reading of their replies.
class ApiGlobalConfig {
public:
  virtual ~ApiGlobalConfig() = default;

  void ApiGetItemList(const std::string& path, const std::string& type,
                      const ItemListCallback& callback);
  void ApiGetCountryList(const std::string& path, const CountryListCallback& callback);
};

// The server's item lists and area codes, loaded when the login window opens
// and handed out as copies.
class GlobalConfig : public QObject, public nbase::SupportWeakCallback {
public:
  static GlobalConfig& GetInstance();

  void SetItemTypePath(const std::string& path);
  void LoadItemLists();
  void RequestItemList(int type, const ItemListCallback& callback);
  void InitCountryList(const std::string& path);
  void RequestCountryList();
  CountryMap GetCountryMap();
  std::vector<Grade> GetItemList(int type);

  GlobalConfig() = default;
  ~GlobalConfig() override = default;

private:
  void OnItemList(int type, int code, const std::u16string& msg, const std::vector<Grade>& list,
                  const ItemListCallback& callback);
  bool* PendingFlag(int type);

  std::mutex lock_;
  std::string item_type_path_;
  std::string country_path_;
  std::vector<Grade> item_list1_;
  std::vector<Grade> item_list3_;
  bool pending1_ = false;
  bool pending3_ = false;
  CountryMap country_map_;
};
