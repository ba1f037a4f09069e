/*
 * Diverts messages from a list of accounts to registered handlers and strips the sessions of those
 * accounts from the recent-session list. A received message is matched by its sender, spared if
 * its attachment is of a passed kind, and otherwise handed to the handlers, whose wrapper marks
 * the session read through SessionManager. The account list is copied out under lock_ before use,
 * so handlers and SDK calls run without that lock held.
 */
#include "im/service/manager/msg_filter_manager.h"

#include <algorithm>

#include "foundation/log_line.h"
#include "im/service/manager/im_id.h"
#include "im/service/manager/session_manager.h"
#include "im/service/manager/session_util.h"
#include "platform/nim/nim_msglog.h"

namespace {

// Attachment ids that still reach the chat views.
constexpr int kPassedAttachmentIds[] = {1, 2, 4, 5};

}  // namespace

MsgFilterManager* MsgFilterManager::GetInstance() {
  static MsgFilterManager manager;
  return &manager;
}

void MsgFilterManager::AddFilterAccount(const std::string& account) {
  std::lock_guard<std::mutex> guard(lock_);
  accounts_.push_back(account);
}

std::vector<std::string> MsgFilterManager::FilterAccounts() const {
  std::lock_guard<std::mutex> guard(lock_);
  return accounts_;
}

bool MsgFilterManager::IsFilterAccount(const std::string& id) const {
  const std::vector<std::string> accounts = FilterAccounts();
  return std::find(accounts.begin(), accounts.end(), id) != accounts.end();
}

ObserverRemover MsgFilterManager::RegFilterMsgHandler(const FilterMsgHandler& handler) {
  // The handler runs first and the read mark follows. A message without a talk_id is marked under
  // its sender: talk_id "" with from_id "bob" marks session "bob". The handler must not be empty,
  // as calling an empty std::function throws.
  return handlers_.Add([handler](const nim::IMMessage& message) {
    handler(message);
    const std::string& session_id = message.talk_id.empty() ? message.from_id : message.talk_id;
    MarkSessionRead(message.to_type, session_id);
  });
}

void MsgFilterManager::MarkSessionRead(int type, const std::string& id) {
  if (!nim_comp::IsValidImId(id)) {
    LOG_LINE(LV_ERR, u"MsgFilterManager: no read mark for session {0}").AppendString(id);
    return;
  }
  nim_comp::SessionManager::GetInstance()->ResetUnread(type, id, "");
  nim::MsgLog::BatchStatusReadAsync(id, type, nullptr);
}

bool MsgFilterManager::IsPassedAttachment(const std::string& attach) {
  Json::Value value;
  if (!nim_comp::ParseJsonString(attach, value) || !value.isObject() || value.empty()) {
    return false;
  }
  // A missing or non-integer id counts as 0, which is not a passed kind: {"id":4} passes,
  // {"id":"4"} does not.
  const Json::Value& id = value["id"];
  const int kind = id.isInt() ? id.asInt() : 0;
  return std::find(std::begin(kPassedAttachmentIds), std::end(kPassedAttachmentIds), kind) !=
         std::end(kPassedAttachmentIds);
}

bool MsgFilterManager::FilterReceiveMsg(nim::IMMessage message) {
  if (!IsFilterAccount(message.from_id) || IsPassedAttachment(message.msg_attach)) {
    return false;
  }
  handlers_.Notify(message);
  // A sync message has reached the handlers by now but is still reported as not consumed, so
  // SessionManager passes it to its own observers too.
  return message.feature != nim::kMessageFeatureSyncMessage;
}

nim::SessionDataList MsgFilterManager::FilterRecentSessions(int& unread_count,
                                                            nim::SessionDataList sessions) {
  auto& list = sessions.sessions;
  for (auto it = list.begin(); it != list.end();) {
    if (!IsFilterAccount(it->id)) {
      ++it;
      continue;
    }
    // Lowers the caller's total and the copied list's total together. With a total of 10 and a
    // filtered session holding 3 unread, the caller is left with 7 and filtered_unread_ grows by
    // 3.
    unread_count -= it->unread_count;
    sessions.unread_count -= it->unread_count;
    filtered_unread_ += it->unread_count;
    --sessions.count;
    it = list.erase(it);
  }
  // Read marks go out when a removed session had unread messages, and then to the whole account
  // list, not just to the accounts found in these sessions.
  if (filtered_unread_ > 0) {
    for (const std::string& account : FilterAccounts()) {
      MarkSessionRead(nim::kSessionTypeP2P, account);
    }
  }
  filtered_unread_ = 0;
  return sessions;
}

int MsgFilterManager::GetFilteredUnreadCount() const { return filtered_unread_; }
