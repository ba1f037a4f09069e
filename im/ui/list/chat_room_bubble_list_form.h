#pragma once

#include <memory>
#include <string>

#include "im/ui/list/base_bubble_list_form.h"

// The group class's chat: text and system lines only, always appended in arrival
// order, no history button and nothing kept per message.
class ChatRoomBubbleListForm : public BaseBubbleListForm {
  Q_OBJECT

public:
  explicit ChatRoomBubbleListForm(QWidget* parent = nullptr);

protected:
  BaseChatBubble* CreateLeftBubble(const std::string& session_id,
                                   const std::string& sender) override;
  BaseChatBubble* CreateMiddleBubble() override;
  BaseChatBubble* CreateRightBubble(const std::string& session_id,
                                    const std::string& sender) override;
  void KeepBubble(const std::string& msg_id, BubbleEntry* entry) override;
  void CreateHistoryButton() override;
  void RemoveBubble(const std::string& msg_id) override;
  BubbleEntry* InsertBubble(std::unique_ptr<BubbleEntry> entry, bool live) override;
  bool IsNewMessage(const std::string& msg_id) override;
  void UpdateBubbleTime(const std::string& msg_id, int64_t time) override;
  void DisconnectHistorySignals() override;
  void ConnectHistorySignals() override;
  BaseBubbleForm* CreateRichTextContent(const RichTextBubbleInfo& info) override;
  BaseBubbleForm* CreateImageContent(const ImageBubbleInfo& info) override;
  BaseBubbleForm* CreateAudioContent(const AudioBubbleInfo& info) override;
  BaseBubbleForm* CreateFileContent(const FileBubbleInfo& info) override;
  BaseBubbleForm* CreateCalloutContent(const CalloutBubbleInfo& info) override;
  BaseBubbleForm* CreateSystemContent(const SystemBubbleInfo& info) override;
  BaseBubbleForm* CreateErrorBookContent(const ErrorBookBubbleInfo& info) override;
};
