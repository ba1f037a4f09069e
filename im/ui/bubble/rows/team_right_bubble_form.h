#pragma once

#include <string>

#include "im/ui/bubble/rows/head_bubble_row.h"

// The teacher's own message in a team chat: the content, then a 34-pixel head in
// a 50-pixel frame at the right.
class TeamRightBubbleForm : public HeadBubbleRow {
  Q_OBJECT

public:
  explicit TeamRightBubbleForm(const std::string& account, QWidget* parent = nullptr);

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;
};
