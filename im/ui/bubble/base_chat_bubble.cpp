/*
 * Holds a row's content and leaves layout, sizing and sender display to subclass hooks. A new
 * content is laid out and then fitted; a refilled one is already in the layout, so it is only
 * fitted again.
 */
#include "im/ui/bubble/base_chat_bubble.h"

#include "im/ui/bubble/base_bubble_form.h"

namespace {

constexpr int kInitialWidth = 480;
constexpr int kInitialHeight = 20;

}  // namespace

BaseChatBubble::BaseChatBubble(QWidget* parent) : QWidget(parent) {
  setFixedSize(kInitialWidth, kInitialHeight);
}

void BaseChatBubble::SetBubbleForm(BaseBubbleForm* content) {
  content_ = content;
  TakeBubbleForm(content);
  FitBubbleForm(content);
}

BaseBubbleForm* BaseChatBubble::GetBubbleForm() const { return content_.data(); }

bool BaseChatBubble::Refill(const BaseBubbleInfo& record, const std::string& sender) {
  if (!content_ || !content_->Refill(record)) {
    return false;
  }
  SetSender(sender);
  FitBubbleForm(content_);
  return true;
}
