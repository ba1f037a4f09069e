#pragma once

#include <string>

#include "im/ui/bubble/rows/head_bubble_row.h"

// Another member's message in the group-class chat: a 37-pixel head at the left,
// the sender's name above the content.
class ChatRoomLeftBubble : public HeadBubbleRow {
  Q_OBJECT

public:
  // Shared with the mirrored right row.
  static constexpr int kHeadSize = 37;
  static constexpr int kHeadFrameWidth = 39;
  static constexpr int kHeadTop = 2;
  static constexpr int kNameStripHeight = 20;

  explicit ChatRoomLeftBubble(const std::string& account, QWidget* parent = nullptr);

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;
};
