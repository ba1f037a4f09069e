#pragma once

#include <string>

#include "im/ui/list/history_bubble_list_form.h"

// The list of a team chat; its session id is the team id. It shows error-book
// reminders as rows without content.
class TeamBubbleListForm : public HistoryBubbleListForm {
  Q_OBJECT

public:
  // The height is not used: the message centre's layout sizes the list.
  TeamBubbleListForm(const std::string& team_id, int width, int height);

protected:
  BaseChatBubble* CreateLeftBubble(const std::string& session_id,
                                   const std::string& sender) override;
  BaseChatBubble* CreateMiddleBubble() override;
  BaseChatBubble* CreateRightBubble(const std::string& session_id,
                                    const std::string& sender) override;
};
