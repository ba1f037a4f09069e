#pragma once

#include "im/model/user_cache_access.h"

// The IM model's view of the IM service's user cache.
class UserCacheAdapter : public UserCacheAccess {
public:
  void GetUserInfo(const std::string& accid,
                   const std::function<void(const MemberInfo&)>& answer) override;
  void UpdateMuteList(const std::string& accid, bool mute) override;
  void UpdateBlackList(const std::string& accid, bool black) override;
  void QueryMuteAndBlackLists() override;
};
