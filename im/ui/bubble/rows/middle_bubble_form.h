#pragma once

#include "im/ui/bubble/base_chat_bubble.h"

class QHBoxLayout;

// A line across the middle of a chat-room or team list, without head or name: the
// content takes the row's whole size.
class MiddleBubbleForm : public BaseChatBubble {
  Q_OBJECT

public:
  explicit MiddleBubbleForm(QWidget* parent = nullptr);

protected:
  // The same form with room below it (the one-to-one middle row).
  MiddleBubbleForm(int bottom_margin, QWidget* parent);

  void TakeBubbleForm(BaseBubbleForm* content) override;
  void FitBubbleForm(BaseBubbleForm* content) override;

private:
  QHBoxLayout* bubble_layout_;
};
