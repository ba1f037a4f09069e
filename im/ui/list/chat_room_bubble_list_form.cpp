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
  SetLineSpacing(0, kChatRoomLineSpacing);
}

BaseChatBubble* ChatRoomBubbleListForm::CreateLeftBubble(const std::string& /*session_id*/,
                                                         const std::string& sender) {
  return new ChatRoomLeftBubble(sender, this);
}

BaseChatBubble* ChatRoomBubbleListForm::CreateMiddleBubble() { return new MiddleBubbleForm(this); }

BaseChatBubble* ChatRoomBubbleListForm::CreateRightBubble(const std::string& /*session_id*/,
                                                          const std::string& sender) {
  return new ChatRoomRightBubbleForm(sender, this);
}

void ChatRoomBubbleListForm::KeepBubble(const std::string& /*msg_id*/, BubbleEntry* /*entry*/) {}

void ChatRoomBubbleListForm::CreateHistoryButton() {}

void ChatRoomBubbleListForm::RemoveBubble(const std::string& /*msg_id*/) {}

BubbleEntry* ChatRoomBubbleListForm::InsertBubble(std::unique_ptr<BubbleEntry> entry,
                                                  bool /*live*/) {
  return InsertEntry(EntryCount(), std::move(entry));
}

bool ChatRoomBubbleListForm::IsNewMessage(const std::string& /*msg_id*/) { return true; }

void ChatRoomBubbleListForm::UpdateBubbleTime(const std::string& /*msg_id*/, int64_t /*time*/) {}

void ChatRoomBubbleListForm::DisconnectHistorySignals() {}

void ChatRoomBubbleListForm::ConnectHistorySignals() {}

BaseBubbleForm* ChatRoomBubbleListForm::CreateRichTextContent(const RichTextBubbleInfo& info) {
  return new ChatRoomRichTextBubbleForm(info, this);
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateImageContent(const ImageBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateAudioContent(const AudioBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateFileContent(const FileBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateCalloutContent(const CalloutBubbleInfo& /*info*/) {
  return nullptr;
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateSystemContent(const SystemBubbleInfo& info) {
  return new ChatRoomSystemBubbleForm(info, this);
}

BaseBubbleForm* ChatRoomBubbleListForm::CreateErrorBookContent(
    const ErrorBookBubbleInfo& /*info*/) {
  return nullptr;
}
