#pragma once

#include "im/ui/bubble/base_chat_bubble.h"

class QHBoxLayout;

// A line across the middle of a chat-room or team list, without head or name: the
// content takes the row's whole size.
class MiddleBubbleForm : public BaseChatBubble {
  Q_OBJECT

public:
  explicit MiddleBubbleForm(QWidget* parent = nullptr);

  void SetBubbleForm(BaseBubbleForm* content) override;

protected:
  // The same form with room below it (the one-to-one middle row).
  MiddleBubbleForm(int bottom_margin, QWidget* parent);

  QHBoxLayout* GetBubbleLayout() const { return bubble_layout_; }

private:
  QHBoxLayout* bubble_layout_;
};
