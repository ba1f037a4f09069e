#pragma once

#include <string>

#include "im/ui/bubble/rows/head_bubble_row.h"

// The teacher's own message in a one-to-one chat: the content, then a 34-pixel
// head 26 pixels from the right edge; 15 pixels below.
class P2PRightBubble : public HeadBubbleRow {
  Q_OBJECT

public:
  explicit P2PRightBubble(const std::string& account, QWidget* parent = nullptr);

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;
};
