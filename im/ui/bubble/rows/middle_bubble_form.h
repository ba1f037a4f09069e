#pragma once

#include <string>

#include "im/ui/bubble/base_chat_bubble.h"
#include "platform/nbase/weak_callback.h"

class QHBoxLayout;

// A line across the middle of a chat-room or team list, without head or name: the
// content takes the row's whole size.
class MiddleBubbleForm : public BaseChatBubble, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit MiddleBubbleForm(const std::string& account, QWidget* parent = nullptr);

  void SetBubbleForm(BaseBubbleForm* content) override;

protected:
  // The same form with room below it (the one-to-one middle row).
  MiddleBubbleForm(const std::string& account, int bottom_margin, QWidget* parent);

  QHBoxLayout* GetBubbleLayout() const { return bubble_layout_; }

private:
  std::string account_;
  QHBoxLayout* bubble_layout_;
};
