#pragma once

#include <string>

#include "im/ui/bubble/rows/head_bubble_row.h"

// The peer's message in a one-to-one chat: a 34-pixel head at the left edge, no
// name, 15 pixels below.
class P2PLeftBubble : public HeadBubbleRow {
  Q_OBJECT

public:
  explicit P2PLeftBubble(const std::string& account, QWidget* parent = nullptr);

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;
};
