#pragma once

#include <string>

#include "im/ui/list/base_bubble_list_form.h"

// The group class's chat: text and system lines only, always appended in arrival
// order, no history button and no message ids kept (a copy shows again, send
// results reach nothing). It keeps the newest lines only and lays new ones out
// once per frame.
class ChatRoomBubbleListForm : public BaseBubbleListForm {
  Q_OBJECT

public:
  // A class chat is read as it runs: older lines than these go, so that a
  // flood of texts cannot grow the list without end.
  static constexpr size_t kMaxLines = 500;

  explicit ChatRoomBubbleListForm(QWidget* parent = nullptr);

protected:
  BaseChatBubble* CreateLeftBubble(const std::string& session_id,
                                   const std::string& sender) override;
  BaseChatBubble* CreateMiddleBubble() override;
  BaseChatBubble* CreateRightBubble(const std::string& session_id,
                                    const std::string& sender) override;
  BaseBubbleForm* CreateRichTextContent(const RichTextBubbleInfo& info) override;
  BaseBubbleForm* CreateSystemContent(const SystemBubbleInfo& info) override;
};
