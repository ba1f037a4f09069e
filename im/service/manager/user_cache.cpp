/*
 * Answers profile lookups and mute or black list checks from memory, and holds the callbacks of
 * those that come before the data. Each profile request is filed under a number; its reply is
 * emitted as a signal, and the slot finds the asker by that number, settles the cache and then
 * runs the callbacks. Signals cross to the thread the object was created on, so the first
 * GetInstance call must come from the GUI thread.
 */
#include "im/service/manager/user_cache.h"

#include <QString>

#include "im/service/manager/session_manager.h"
#include "platform/nim/nim_res_code_def.h"
#include "service/api_caller.h"

namespace {

void AskService(const std::string& path, const ApiResultCallback& done) {
  ApiParams params;
  ApiCaller().AsyncGet(path, params, done, false);
}

// Serves both entry types, as each has an accid, so both lists travel as the one vector type
// registered for signals.
template <typename Entry>
std::vector<std::string> Accounts(const std::vector<Entry>& entries) {
  std::vector<std::string> accounts;
  accounts.reserve(entries.size());
  for (const Entry& entry : entries) {
    accounts.push_back(entry.accid);
  }
  return accounts;
}

}  // namespace

UserCache* UserCache::GetInstance() {
  // Lives until the process ends: late replies may still find it.
  static UserCache* cache = new UserCache();
  return cache;
}

UserCache::UserCache() : requester_(&AskService) {
  // A queued signal copies its arguments through Qt's metatypes, so the types are registered under
  // the names the signals use.
  qRegisterMetaType<ApiResult>("ApiResult");
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
  connect(this, &UserCache::SignalAfterGetUnlimitedMember, this,
          &UserCache::SlotAfterGetUnlimitedMember);
  connect(this, &UserCache::SignalAfterQueryMuteList, this, &UserCache::SlotAfterQueryMuteList);
  connect(this, &UserCache::SignalAfterQueryBlackList, this, &UserCache::SlotAfterQueryBlackList);
}

void UserCache::SetPeerInfoRequester(PeerInfoRequester requester) {
  // An empty function brings back the service API, so requester_ can be called without a check.
  requester_ = requester ? std::move(requester) : PeerInfoRequester(&AskService);
}

void UserCache::GetUserInfo(const std::string& accid, const UserInfoCallback& callback) {
  const auto cached = profiles_.find(accid);
  if (cached != profiles_.end()) {
    if (callback) {
      callback(cached->second);
    }
    return;
  }
  // Three lookups of one account send one request; its reply answers the second, the third and
  // then the first.
  if (requested_.count(accid) != 0) {
    profile_waiters_.emplace_back(accid, callback);
    return;
  }
  requested_.insert(accid);
  RequestPeerInfo(accid, callback);
}

void UserCache::RequestPeerInfo(const std::string& accid, const UserInfoCallback& callback) {
  const int key = next_key_++;
  // Filed before sending, because done may run at once on this thread, and then the slot runs
  // inside the call to requester_.
  request_callbacks_[key] = callback;
  // The account comes from peers, so it is one encoded path segment.
  requester_(peer_info_path_ + PercentEncode(accid),
             ToWeakCallback([this, accid, key](const ApiResult& result) {
               emit SignalAfterGetUnlimitedMember(result, accid, key);
             }));
}

MemberInfo UserCache::ProfileFromReply(const std::string& accid, const ApiResult& result) {
  MemberInfo profile;
  profile.accid = accid;
  if (!result.IsSuccess()) {
    return profile;
  }
  const Json::Value& data = result.data;
  int64_t uid = 0;
  int status = 0;
  std::string portrait;
  std::string name;
  // With any other data the profile keeps zeros and an empty name, and is still cached if the
  // request succeeded.
  if (data.isObject()) {
    JsonToInt64(data["peer_uid"], uid);
    JsonToInt32(data["peer_status"], status);
    JsonToText(data["peer_portrait"], portrait);
    JsonToText(data["peer_name"], name);
  }
  profile.user_id = uid;
  profile.status = status;
  profile.portrait_url = portrait;
  profile.name = QString::fromStdString(name).toStdU16String();
  return profile;
}

void UserCache::SlotAfterGetUnlimitedMember(ApiResult result, std::string accid, int key) {
  const auto first = request_callbacks_.find(key);
  // An unknown key means ClearCache ran after the request. If key 5 was cleared and the account
  // asked again under key 6, the late reply 5 stops here and leaves the waiters of 6 alone.
  if (first == request_callbacks_.end()) {
    return;
  }
  UserInfoCallback asker = std::move(first->second);
  request_callbacks_.erase(first);
  const MemberInfo profile = ProfileFromReply(accid, result);
  // Waiters are taken out first, so a callback that asks again finds a settled cache.
  std::vector<UserInfoCallback> answered;
  for (auto waiter = profile_waiters_.begin(); waiter != profile_waiters_.end();) {
    if (waiter->first == accid) {
      answered.push_back(std::move(waiter->second));
      waiter = profile_waiters_.erase(waiter);
    } else {
      ++waiter;
    }
  }
  answered.push_back(std::move(asker));
  requested_.erase(accid);
  if (result.IsSuccess()) {
    profiles_[accid] = profile;
  }
  for (const UserInfoCallback& callback : answered) {
    if (callback) {
      callback(profile);
    }
  }
}

// Waiting callbacks are dropped uncalled. next_key_ keeps counting, since a reused key would let
// an old reply pass for a new one.
void UserCache::ClearCache() {
  profiles_.clear();
  requested_.clear();
  profile_waiters_.clear();
  request_callbacks_.clear();
  mute_ = CheckedList();
  black_ = CheckedList();
}

void UserCache::QueryMuteAndBlackLists() {
  nim_comp::SessionManager::QueryMuteList(
      ToWeakCallback([this](int code, const std::vector<nim::MuteListInfo>& entries) {
        // On failure nothing is emitted, so waiting checks stay until a later query succeeds.
        if (code == nim::kNIMResSuccess) {
          emit SignalAfterQueryMuteList(Accounts(entries));
        }
      }));
  nim_comp::SessionManager::QueryBlackList(
      ToWeakCallback([this](int code, const std::vector<nim::BlackListInfo>& entries) {
        if (code == nim::kNIMResSuccess) {
          emit SignalAfterQueryBlackList(Accounts(entries));
        }
      }));
}

void UserCache::SlotAfterQueryMuteList(std::vector<std::string> accounts) {
  Loaded(&mute_, accounts);
}

void UserCache::SlotAfterQueryBlackList(std::vector<std::string> accounts) {
  Loaded(&black_, accounts);
}

void UserCache::Loaded(CheckedList* list, const std::vector<std::string>& accounts) {
  // Merged rather than assigned, so accounts that Update added before the reply stay listed.
  list->accounts.insert(accounts.begin(), accounts.end());
  list->loaded = true;
  // Moved out first, as a callback that calls ClearCache would replace the vector being walked.
  auto waiters = std::move(list->waiters);
  list->waiters.clear();
  for (const auto& [accid, callback] : waiters) {
    if (!accid.empty() && callback) {
      callback(accid, list->accounts.count(accid) != 0);
    }
  }
}

void UserCache::Check(CheckedList* list, const std::string& accid,
                      const ListCheckCallback& callback) {
  if (!list->loaded) {
    list->waiters.emplace_back(accid, callback);
  } else if (callback) {
    callback(accid, list->accounts.count(accid) != 0);
  }
}

// Does not mark the list as loaded, so earlier checks still wait for the full list.
void UserCache::Update(CheckedList* list, const std::string& accid, bool add) {
  if (add) {
    list->accounts.insert(accid);
  } else {
    list->accounts.erase(accid);
  }
}

void UserCache::CheckMuted(const std::string& accid, const ListCheckCallback& callback) {
  Check(&mute_, accid, callback);
}

void UserCache::CheckBlacklisted(const std::string& accid, const ListCheckCallback& callback) {
  Check(&black_, accid, callback);
}

void UserCache::UpdateMuteList(const std::string& accid, bool add) { Update(&mute_, accid, add); }

void UserCache::UpdateBlackList(const std::string& accid, bool add) { Update(&black_, accid, add); }
