#pragma once

#include <string>

#include "im/ui/bubble/rows/head_bubble_row.h"

// The teacher's own message in the group-class chat: the mirror image of the left
// row, the head at the right and the name right-aligned above the content.
class ChatRoomRightBubbleForm : public HeadBubbleRow {
  Q_OBJECT

public:
  explicit ChatRoomRightBubbleForm(const std::string& account, QWidget* parent = nullptr);

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;
};
