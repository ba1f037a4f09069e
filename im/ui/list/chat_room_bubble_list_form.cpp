/*
 * Picks the widgets for a class chat, while the base list decides when a row or content is needed
 * and asks through the Create methods. The constructor sets the base list's limits before a
 * message can arrive. Left and right rows are made for a sender, and the middle row carries no
 * account.
 */
#include "im/ui/list/chat_room_bubble_list_form.h"

#include "im/ui/bubble/contents/chat_room_rich_text_bubble_form.h"
#include "im/ui/bubble/contents/chat_room_system_bubble_form.h"
#include "im/ui/bubble/rows/chat_room_left_bubble.h"
#include "im/ui/bubble/rows/chat_room_right_bubble_form.h"
#include "im/ui/bubble/rows/middle_bubble_form.h"

namespace {

constexpr int kChatRoomLineSpacing = 7;

}  // namespace

ChatRoomBubbleListForm::ChatRoomBubbleListForm(QWidget* parent) : BaseBubbleListForm(parent) {
  SetKeepsMessageIds(false);
  SetLineSpacing(0, kChatRoomLineSpacing);
  SetMaxEntries(kMaxLines);
  // Texts of a whole class can come faster than the screen refreshes.
  SetLayOutPerFrame(true);
}

BaseChatBubble* ChatRoomBubbleListForm::CreateLeftBubble(const std::string& /*session_id*/,
                                                         const std::string& sender) {
  // The session id is dropped here and for the right row: a class chat's rows are made from the
  // sender and the list alone.
  return new ChatRoomLeftBubble(sender, this);
}

BaseChatBubble* ChatRoomBubbleListForm::CreateMiddleBubble() { return new MiddleBubbleForm(this); }

BaseChatBubble* ChatRoomBubbleListForm::CreateRightBubble(const std::string& /*session_id*/,
                                                          const std::string& sender) {
  return new ChatRoomRightBubbleForm(sender, this);
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateRichTextContent(const RichTextBubbleInfo& info) {
  return new ChatRoomRichTextBubbleForm(info, this);
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateSystemContent(const SystemBubbleInfo& info) {
  return new ChatRoomSystemBubbleForm(info, this);
}
