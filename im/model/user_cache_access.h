#pragma once

#include <functional>
#include <string>

#include "foundation/records/member_info.h"

// What the IM model asks of the user cache; start-up installs the cache here.
// Until then the answers are dropped and the updates go nowhere.
class UserCacheAccess {
public:
  virtual ~UserCacheAccess() = default;

  // Answers on the GUI thread, at once when the user is cached.
  virtual void GetUserInfo(const std::string& accid,
                           const std::function<void(const MemberInfo&)>& answer) = 0;
  virtual void UpdateMuteList(const std::string& accid, bool mute) = 0;
  virtual void UpdateBlackList(const std::string& accid, bool black) = 0;
  // Loads the own account's mute and black lists.
  virtual void QueryMuteAndBlackLists() = 0;

  // The installed cache, or null; the caller keeps it alive while installed.
  static UserCacheAccess* Get();
  static void Install(UserCacheAccess* cache);
};
