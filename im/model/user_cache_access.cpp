/*
 * Keeps the installed cache in one atomic pointer, so any thread can read it without a lock.
 */
#include "im/model/user_cache_access.h"

#include <atomic>

namespace {

std::atomic<UserCacheAccess*> installed{nullptr};

}  // namespace

UserCacheAccess* UserCacheAccess::Get() { return installed.load(); }

void UserCacheAccess::Install(UserCacheAccess* cache) { installed.store(cache); }
