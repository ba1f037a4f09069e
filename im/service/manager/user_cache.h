#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/records/member_info.h"
#include "platform/nbase/weak_callback.h"
#include "service/api_result.h"

// The process-wide cache of IM peer profiles and of the teacher's mute and
// black lists. Profiles come from the service's peer-info API, one request per
// account in flight; the lists from the IM SDK. It lives on the GUI thread:
// replies arrive on the UI-helper thread and reach it through queued signals,
// so every change of state and every callback runs on the GUI thread.
class UserCache : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using UserInfoCallback = std::function<void(const MemberInfo&)>;
  using ListCheckCallback = std::function<void(const std::string& accid, bool listed)>;
  // Sends one peer-info request for the path; done runs once, on any thread.
  using PeerInfoRequester =
      std::function<void(const std::string& path, const ApiResultCallback& done)>;

  static UserCache* GetInstance();

  // The API path that the account id is appended to ("/im/peer-info/"), set by
  // the IM controllers when the IM part starts.
  void SetPeerInfoPath(const std::string& path) { peer_info_path_ = path; }
  // The service API unless replaced (tests).
  void SetPeerInfoRequester(PeerInfoRequester requester);

  // At once when cached, else when the service answers. A failed request answers
  // with the account id alone and is not kept, so a later lookup asks again.
  void GetUserInfo(const std::string& accid, const UserInfoCallback& callback);
  // At once when the list is loaded, else when it arrives.
  void CheckMuted(const std::string& accid, const ListCheckCallback& callback);
  void CheckBlacklisted(const std::string& accid, const ListCheckCallback& callback);
  void UpdateMuteList(const std::string& accid, bool add);
  void UpdateBlackList(const std::string& accid, bool add);
  void QueryMuteAndBlackLists();
  // Forgets every profile, request and list, as at a fresh start; replies to
  // requests sent before are dropped.
  void ClearCache();

signals:
  void SignalAfterGetUnlimitedMember(ApiResult result, std::string accid, int key);
  void SignalAfterQueryMuteList(std::vector<std::string> accounts);
  void SignalAfterQueryBlackList(std::vector<std::string> accounts);

private slots:
  void SlotAfterGetUnlimitedMember(ApiResult result, std::string accid, int key);
  void SlotAfterQueryMuteList(std::vector<std::string> accounts);
  void SlotAfterQueryBlackList(std::vector<std::string> accounts);

private:
  // One of the two lists with the lookups waiting for it.
  struct CheckedList {
    std::set<std::string> accounts;
    bool loaded = false;
    std::vector<std::pair<std::string, ListCheckCallback>> waiters;
  };

  UserCache();
  void RequestPeerInfo(const std::string& accid, const UserInfoCallback& callback);
  static void Check(CheckedList* list, const std::string& accid, const ListCheckCallback& callback);
  static void Update(CheckedList* list, const std::string& accid, bool add);
  static void Loaded(CheckedList* list, const std::vector<std::string>& accounts);
  static MemberInfo ProfileFromReply(const std::string& accid, const ApiResult& result);

  std::map<std::string, MemberInfo> profiles_;
  std::set<std::string> requested_;
  std::vector<std::pair<std::string, UserInfoCallback>> profile_waiters_;
  std::map<int, UserInfoCallback> request_callbacks_;
  int next_key_ = 1;
  CheckedList mute_;
  CheckedList black_;
  std::string peer_info_path_ = "/im/peer-info/";
  PeerInfoRequester requester_;
};
