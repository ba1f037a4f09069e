#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/observer_list.h"
#include "foundation/records/member_info.h"
#include "im/model/base_session_info.h"

class BaseBubbleListForm;
class QWidget;

// What the message centre asks of the IM controllers and the bubble lists; a
// test replaces members to watch the requests or to make lists of its own.
struct MessageCentreServices {
  using SessionCall = std::function<void(const std::string& session_id, int session_type)>;

  std::function<void()> query_recent_sessions;
  std::function<void()> query_mute_and_black_lists;
  SessionCall open_session;
  SessionCall select_session;
  std::function<void(const std::string& session_id, int session_type, int count)> query_history;
  std::function<void(const std::string& team_id)> query_team_info;
  std::function<void(const std::string& accid, bool audition)> start_call;
  std::function<BaseSessionInfo(const std::string& session_id)> session_info;
  std::function<void(const std::string& session_id)> set_current_session;
  std::function<void(bool active)> set_window_active;
  // While the centre is not shown the model holds its new messages.
  std::function<void(bool shown)> set_centre_shown;
  std::function<void()> set_session_list_requested;
  // A chat that dropped its older messages asks for them again from the anchor on.
  std::function<void(const std::string& session_id, int64_t anchor)> restart_history;
  // Hands what the dropped messages took back to the system, once they are gone.
  std::function<void()> return_freed_memory;
  // Answers on the GUI thread, at once when the user is cached.
  std::function<void(const std::string& accid, std::function<void(const MemberInfo&)> answer)>
      user_info;
  std::function<ObserverRemover(std::function<void(std::string session_id)> observer)>
      register_session_click;
  // The list of one session: type 0 one-to-one, 1 team; null for any other type.
  std::function<BaseBubbleListForm*(const std::string& session_id, int session_type, int width,
                                    int height, QWidget* parent)>
      create_bubble_list;
  // The user's friends, whom a team may invite: answers once on the GUI thread
  // with IM accounts; false (and no answer) when nothing lists them.
  std::function<bool(std::function<void(const std::vector<std::string>& accounts)> answer)>
      list_friends;

  // The session, chat and message controllers, the message module and the user cache.
  static MessageCentreServices Program();
};
