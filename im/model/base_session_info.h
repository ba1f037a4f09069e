#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "im/model/session_type.h"

// One entry of the recent-session list, a P2P chat or a team chat. Copied by value.
class BaseSessionInfo {
public:
  BaseSessionInfo() = default;
  BaseSessionInfo(const BaseSessionInfo&) = default;
  BaseSessionInfo& operator=(const BaseSessionInfo&) = default;
  virtual ~BaseSessionInfo() = default;

  std::string GetSessionId() const { return session_id; }
  std::string GetPortraitUrl() const { return portrait_url; }
  std::u16string GetLastMessageSummary() const { return last_message_summary; }
  int64_t GetPeerUserId() const { return peer_user_id; }
  void SetLastMessageSummary(const std::u16string& summary) { last_message_summary = summary; }
  void SetLastMessageTime(int64_t time) { last_message_time = time; }
  void SetCreatedByMe(bool mine) { created_by_me = mine; }

  // Pinned first, then newer last message, then more unread, then smaller session id.
  // A strict order over whole records: only a record with the same values in all
  // four is equivalent, so ordered sets never hide one record behind another.
  bool operator<(const BaseSessionInfo& other) const;
  // A team's title: its name and member count, "name(count)".
  std::u16string TeamTitle() const;

  int32_t session_type = kSessionTypeP2P;
  std::string portrait_url;
  std::u16string name;
  std::u16string last_message_summary;
  int64_t last_message_time = 0;
  std::string session_id;
  int64_t peer_user_id = 0;
  int32_t unread_count = 0;
  int32_t member_count = 0;
  bool pinned = false;
  bool created_by_me = false;
};

using SessionInfoMap = std::map<std::string, BaseSessionInfo>;
using SessionInfoSet = std::set<BaseSessionInfo>;

// The records of a map keyed by session id, in session order: one record per id.
SessionInfoSet OrderSessions(const SessionInfoMap& sessions);
