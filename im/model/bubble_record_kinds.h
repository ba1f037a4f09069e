#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "im/model/audio_bubble_info.h"
#include "im/model/base_bubble_info.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/error_book_bubble_info.h"
#include "im/model/file_bubble_info.h"
#include "im/model/image_bubble_info.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"

// The one place that maps a record's kind code to its record class: calls visit
// with the record as that class, or as a plain BaseBubbleInfo when the kind has no
// class or the record is not of the class its kind names.
template <typename Visitor>
auto VisitBubbleRecord(const BaseBubbleInfo& record, Visitor&& visit) {
  const auto as = [&](auto* typed) {
    using Info = std::remove_pointer_t<decltype(typed)>;
    if (const auto* info = dynamic_cast<const Info*>(&record)) {
      return visit(*info);
    }
    return visit(record);
  };
  switch (record.GetKind()) {
    case kBubbleText:
      return as(static_cast<RichTextBubbleInfo*>(nullptr));
    case kBubbleImage:
      return as(static_cast<ImageBubbleInfo*>(nullptr));
    case kBubbleAudio:
      return as(static_cast<AudioBubbleInfo*>(nullptr));
    case kBubbleSystem:
      return as(static_cast<SystemBubbleInfo*>(nullptr));
    case kBubbleFile:
      return as(static_cast<FileBubbleInfo*>(nullptr));
    case kBubbleCallout:
      return as(static_cast<CalloutBubbleInfo*>(nullptr));
    case kBubbleErrorBook:
      return as(static_cast<ErrorBookBubbleInfo*>(nullptr));
    default:
      return visit(record);
  }
}

// A copy of the record as the class its kind names.
inline std::unique_ptr<BaseBubbleInfo> CopyBubbleRecord(const BaseBubbleInfo& record) {
  return VisitBubbleRecord(record, [](const auto& info) -> std::unique_ptr<BaseBubbleInfo> {
    return std::make_unique<std::decay_t<decltype(info)>>(info);
  });
}
