#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "im/model/base_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/ui/list/bubble_address_book.h"

// A list's own copy of a message record, small because a long conversation holds
// many and shows few: its address is held in the list's address book, a text is
// shared with the record it came from and a call record keeps only its line; the
// rarer kinds keep a whole copy. A row's record is made again from it. The message
// id and time are the line's and not kept here. An empty copy stands for no message.
class CompactBubbleRecord {
public:
  CompactBubbleRecord() = default;
  CompactBubbleRecord(const BaseBubbleInfo& record, BubbleAddressBook& addresses);

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(own_); }
  int32_t GetKind() const { return kind_; }
  int32_t GetDirection() const { return direction_; }
  void SetSendState(int32_t state) { send_state_ = state; }

  // The record of its kind with every field it was copied from, the send state as
  // last set, and the message id and time given; null for an empty copy.
  std::unique_ptr<BaseBubbleInfo> Expand(const std::string& message_id, int64_t time) const;

private:
  struct CallLine {
    std::u16string text;
  };

  BubbleAddressBook::Hold address_;
  int32_t kind_ = kBubbleText;
  int32_t direction_ = kBubbleReceived;
  int32_t send_state_ = kBubbleSending;
  bool live_ = false;
  // A text's summary is its text (as the conversion makes it): then it is made
  // again from the text and not kept.
  bool summary_is_text_ = false;
  // Any other summary; null when empty.
  std::shared_ptr<const std::u16string> summary_;
  // What the record has beyond the base.
  std::variant<std::monostate, RichTextBubbleInfo::MeasuredText, CallLine,
               std::shared_ptr<const BaseBubbleInfo>>
      own_;
};
