/*
 * Builds the two sorts of list line and tells them apart by the record: a line with an empty
 * record is a time label, for which MessageRow and Content return null instead of casting its row.
 */
#include "im/ui/list/bubble_entry.h"

#include "im/ui/bubble/base_chat_bubble.h"

std::unique_ptr<BubbleEntry> BubbleEntry::ForMessage(const BaseBubbleInfo& record,
                                                     BubbleAddressBook& addresses, bool findable) {
  auto entry = std::make_unique<BubbleEntry>(record.GetMessageId(), findable);
  entry->record = CompactBubbleRecord(record, addresses);
  entry->time = record.GetMessageTime();
  return entry;
}

std::unique_ptr<BubbleEntry> BubbleEntry::ForTimeLabel(int64_t time, int height) {
  auto entry = std::make_unique<BubbleEntry>();
  entry->time = time;
  entry->SetKnownHeight(height);
  return entry;
}

std::unique_ptr<BubbleEntry> BubbleEntry::Copy() const {
  if (!IsMessage()) {
    // The label's height is passed on because ForTimeLabel sets it as already known.
    return ForTimeLabel(time, Height());
  }
  auto copy = std::make_unique<BubbleEntry>(Key(), IsFindable());
  copy->record = record;
  copy->time = time;
  // The download state belongs to one line, so the copy gets its own, and a request already made
  // stays marked as made.
  if (picture) {
    copy->picture = std::make_unique<Picture>(*picture);
  }
  return copy;
}

BubbleEntry::Picture& BubbleEntry::PictureState() {
  if (!picture) {
    picture = std::make_unique<Picture>();
  }
  return *picture;
}

BaseChatBubble* BubbleEntry::MessageRow() const {
  return IsMessage() ? static_cast<BaseChatBubble*>(Row()) : nullptr;
}

BaseBubbleForm* BubbleEntry::Content() const {
  const BaseChatBubble* row = MessageRow();
  return row != nullptr ? row->GetBubbleForm() : nullptr;
}
