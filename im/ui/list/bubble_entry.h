#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "im/model/base_bubble_info.h"
#include "im/ui/list/bubble_address_book.h"
#include "im/ui/list/compact_bubble_record.h"
#include "ui_kit/row_list_entry.h"

class BaseBubbleForm;
class BaseChatBubble;

// One line of a bubble list: a message (with the list's own copy of its record,
// keyed by its message id) or a time label. Its row exists only while the line is
// near the view.
struct BubbleEntry : RowListEntry {
  // A message line, found by its message id when findable; the record's address
  // is held in the list's book.
  static std::unique_ptr<BubbleEntry> ForMessage(const BaseBubbleInfo& record,
                                                 BubbleAddressBook& addresses, bool findable);
  // A time label of a known height.
  static std::unique_ptr<BubbleEntry> ForTimeLabel(int64_t time, int height);

  explicit BubbleEntry(std::string key = std::string(), bool findable = true)
      : RowListEntry(std::move(key), findable) {}

  // A line of its own with the same content and picture state, without a row.
  std::unique_ptr<BubbleEntry> Copy() const;
  bool IsMessage() const { return !record.IsEmpty(); }
  // The full record of the message as the list keeps it; null for a time label.
  std::unique_ptr<BaseBubbleInfo> Record() const { return record.Expand(Key(), time); }
  // The message row while it exists (never a time label).
  BaseChatBubble* MessageRow() const;
  // The content of the message row while it exists.
  BaseBubbleForm* Content() const;

  // A picture message's download: asked once, then the file (empty when it failed).
  struct Picture {
    bool requested = false;
    bool arrived = false;
    std::string path;
  };

  // The picture's download, made when a picture message first asks for it: most
  // lines of a long talk are no pictures.
  Picture& PictureState();

  CompactBubbleRecord record;
  int64_t time = 0;
  std::unique_ptr<Picture> picture;
};
