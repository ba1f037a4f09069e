#include "im/ui/bubble/rows/p2p_middle_bubble_form.h"

#include "im/ui/bubble/base_bubble_form.h"

namespace {

// The room below the line, the bottom margin of the row's layout.
constexpr int kMiddleBottomGap = 15;

}  // namespace

P2PMiddleBubbleForm::P2PMiddleBubbleForm(QWidget* parent)
    : MiddleBubbleForm(kMiddleBottomGap, parent) {}

void P2PMiddleBubbleForm::FitBubbleForm(BaseBubbleForm* content) {
  content->setFixedWidth(width());
  setFixedHeight(content->height() + kMiddleBottomGap);
}
