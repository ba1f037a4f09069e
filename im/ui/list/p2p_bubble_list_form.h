#pragma once

#include <string>

#include "im/ui/list/history_bubble_list_form.h"

// The list of a one-to-one chat; its session id is the peer's IM account id.
class P2PBubbleListForm : public HistoryBubbleListForm {
  Q_OBJECT

public:
  // The height is not used: the message centre's layout sizes the list.
  P2PBubbleListForm(const std::string& session_id, int width, int height);

protected:
  BaseChatBubble* CreateLeftBubble(const std::string& session_id,
                                   const std::string& sender) override;
  BaseChatBubble* CreateMiddleBubble() override;
  BaseChatBubble* CreateRightBubble(const std::string& session_id,
                                    const std::string& sender) override;
  BaseBubbleForm* CreateErrorBookContent(const ErrorBookBubbleInfo& info) override;
  // The peer's rows show the peer of the session.
  std::string RowAccount(const BaseBubbleInfo& record) const override;
};
