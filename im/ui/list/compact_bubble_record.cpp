/*
 * Packs a message record into a small copy and builds a full record from it again. The constructor
 * chooses the stored form by the record's concrete type; Expand visits the same variant to make
 * the matching type and then lays the shared fields over it. A field added to the base record must
 * be handled in both directions, or it is lost for texts and call lines.
 */
#include "im/ui/list/compact_bubble_record.h"

#include <type_traits>

#include "im/model/bubble_record_kinds.h"
#include "im/model/im_message_types.h"

namespace {

// Joins several lambdas into one callable so that std::visit picks the one that takes the held
// type. A new alternative in own_ without a lambda for it does not compile.
template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

CompactBubbleRecord::CompactBubbleRecord(const BaseBubbleInfo& record, BubbleAddressBook& addresses)
    : address_(addresses.Take(record)),
      kind_(record.kind),
      direction_(record.direction),
      send_state_(record.send_state),
      live_(record.live) {
  VisitBubbleRecord(record, [this, &record](const auto& info) {
    using Info = std::decay_t<decltype(info)>;
    if constexpr (std::is_same_v<Info, RichTextBubbleInfo>) {
      own_ = info.GetMeasuredText();
      // A text "hi" with the summary "hi" sets the flag and stores no second string; with the
      // summary "new: hi" the flag stays false and the summary is kept below.
      summary_is_text_ = !record.summary.empty() && record.summary == ImTextToWide(info.GetText());
    } else if constexpr (std::is_same_v<Info, CalloutBubbleInfo>) {
      own_ = CallLine{info.text};
    } else {
      own_ = std::shared_ptr<const BaseBubbleInfo>(CopyBubbleRecord(record));
    }
  });
  if (!summary_is_text_ && !record.summary.empty()) {
    summary_ = std::make_shared<const std::u16string>(record.summary);
  }
}

std::unique_ptr<BaseBubbleInfo> CompactBubbleRecord::Expand(const std::string& message_id,
                                                            int64_t time) const {
  std::unique_ptr<BaseBubbleInfo> record = std::visit(
      Overloaded{
          [](std::monostate) -> std::unique_ptr<BaseBubbleInfo> { return nullptr; },
          [](const RichTextBubbleInfo::MeasuredText& text) -> std::unique_ptr<BaseBubbleInfo> {
            auto info = std::make_unique<RichTextBubbleInfo>();
            info->SetMeasuredText(text);
            return info;
          },
          [](const CallLine& line) -> std::unique_ptr<BaseBubbleInfo> {
            auto info = std::make_unique<CalloutBubbleInfo>();
            info->SetText(line.text);
            return info;
          },
          [](const std::shared_ptr<const BaseBubbleInfo>& whole) {
            return CopyBubbleRecord(*whole);
          },
      },
      own_);
  if (record) {
    BubbleAddressBook::Apply(*address_, record.get());
    record->kind = kind_;
    record->direction = direction_;
    // SetSendState changes only the member, so a whole copy held in own_ still carries the state
    // it was copied with until this line replaces it.
    record->send_state = send_state_;
    record->live = live_;
    if (summary_is_text_) {
      // The cast holds because the flag is set only in the constructor's rich text branch, where
      // own_ gets the measured text.
      record->summary = ImTextToWide(static_cast<const RichTextBubbleInfo&>(*record).GetText());
    } else if (summary_) {
      record->summary = *summary_;
    }
    record->message_id = message_id;
    record->message_time = time;
  }
  return record;
}
