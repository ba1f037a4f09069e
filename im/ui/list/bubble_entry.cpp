#include "im/ui/list/bubble_entry.h"

#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/list/bubble_record_kinds.h"

std::unique_ptr<BubbleEntry> BubbleEntry::ForMessage(const BaseBubbleInfo& record) {
  auto entry = std::make_unique<BubbleEntry>();
  entry->record =
      VisitBubbleRecord(record, [](const auto& info) -> std::unique_ptr<BaseBubbleInfo> {
        return std::make_unique<std::decay_t<decltype(info)>>(info);
      });
  entry->time = record.GetMessageTime();
  return entry;
}

std::unique_ptr<BubbleEntry> BubbleEntry::ForTimeLabel(int64_t time, int height) {
  auto entry = std::make_unique<BubbleEntry>();
  entry->time = time;
  entry->height = height;
  entry->measured = true;
  return entry;
}

BaseChatBubble* BubbleEntry::Row() const {
  return IsMessage() ? static_cast<BaseChatBubble*>(widget.data()) : nullptr;
}
