/*
 * Passes each call on unchanged to the UserCache singleton and keeps no state of its own, so code
 * that knows only UserCacheAccess needs no include of the service's class.
 */
#include "im/model/user_cache_adapter.h"

#include "im/service/manager/user_cache.h"

void UserCacheAdapter::GetUserInfo(const std::string& accid,
                                   const std::function<void(const MemberInfo&)>& answer) {
  UserCache::GetInstance()->GetUserInfo(accid, answer);
}

void UserCacheAdapter::UpdateMuteList(const std::string& accid, bool mute) {
  UserCache::GetInstance()->UpdateMuteList(accid, mute);
}

void UserCacheAdapter::UpdateBlackList(const std::string& accid, bool black) {
  UserCache::GetInstance()->UpdateBlackList(accid, black);
}

void UserCacheAdapter::QueryMuteAndBlackLists() {
  UserCache::GetInstance()->QueryMuteAndBlackLists();
}
