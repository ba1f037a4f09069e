#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_msg_def.h"
#include "platform/nim/nim_session_def.h"

// The administrator account of the service, filtered from the start.
constexpr char kAdminImAccount[] = "vexa@vexa_admin";

using FilterMsgHandler = std::function<void(nim::IMMessage)>;

// Keeps the messages and sessions of a few accounts (the administrator, the
// teacher's own) out of the chat views: their messages go to the registered
// handlers instead, and their sessions are marked read.
class MsgFilterManager : public nbase::SupportWeakCallback {
public:
  static MsgFilterManager* GetInstance();

  void AddFilterAccount(const std::string& account);
  bool IsFilterAccount(const std::string& id) const;
  ObserverRemover RegFilterMsgHandler(const FilterMsgHandler& handler);

  // True when the message was consumed here.
  bool FilterReceiveMsg(nim::IMMessage message);
  // The list without the filtered accounts' sessions; their unread counts leave
  // unread_count too.
  nim::SessionDataList FilterRecentSessions(int& unread_count, nim::SessionDataList sessions);
  int GetFilteredUnreadCount() const;

private:
  MsgFilterManager() = default;
  std::vector<std::string> FilterAccounts() const;
  // Attachments of these kinds are meant for the chat views even from a filtered account.
  static bool IsPassedAttachment(const std::string& attach);
  // Clears the unread count of the session and marks its messages read.
  static void MarkSessionRead(int type, const std::string& id);

  mutable std::mutex lock_;
  std::vector<std::string> accounts_;
  ObserverList<std::function<void(const nim::IMMessage&)>> handlers_;
  std::atomic<int> filtered_unread_{0};
};
