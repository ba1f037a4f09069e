/*
 * Defines the callback bundles a view fills in and passes to MessageViewController, which derives
 * the types of its lists from these members. Parameters are taken by value, so a callback owns
 * what it receives and may keep or move it without touching the model's data.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "im/model/base_bubble_info.h"
#include "im/model/base_session_info.h"

// What a chat view is told after a history query.
enum HistoryLoadingStatus {
  // The values start at 1, so a zero-initialised status equals neither of them.
  kHistoryLoaded = 1,
  kHistoryEmpty = 2,
};

// Bundles of what the views want to hear; any member may stay empty.
struct ChatObserver {
  std::function<void(BubbleList)> OnNewBubbles;
  std::function<void(std::string talk_id, std::string msg_id, int64_t time)> OnSendSucceeded;
  std::function<void(std::string talk_id, std::string msg_id, int code)> OnSendFailed;
  std::function<void(std::string session_id)> OnHistoryCleared;
  std::function<void(std::string session_id, HistoryLoadingStatus status)> OnHistoryLoadingStatus;
};

struct SessionObserver {
  // The set holds one entry for sessions that compare equivalent under the ordering of
  // BaseSessionInfo, and it is walked in that order.
  std::function<void(std::set<BaseSessionInfo> sessions, int page_flag)> OnSessionList;
  std::function<void(std::map<std::string, BaseSessionInfo> sessions)> OnTeamSessionInfos;
  std::function<void(std::string session_id)> OnSessionRemoved;
  std::function<void(std::string session_id, int type, bool unused)> OnSessionActivated;
  std::function<void(BaseSessionInfo session)> OnSessionUpdated;
  std::function<void(std::string session_id)> OnSessionSelected;
  std::function<void(std::string session_id, int unread)> OnSessionUnreadCount;
  std::function<void(std::string session_id, std::u16string summary, int64_t time)>
      OnSessionLastMessage;
  std::function<void(std::string session_id, bool top)> OnSessionTop;
  // Also called after a failed request, then with the old state, so a call does not prove that
  // anything changed.
  std::function<void(std::string session_id, bool mute)> OnSessionMute;
};

struct MemberObserver {
  std::function<void(std::string team_id, std::vector<std::string> accounts)> OnTeamMembers;
};
