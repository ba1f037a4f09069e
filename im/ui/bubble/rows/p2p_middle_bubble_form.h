#pragma once

#include "im/ui/bubble/rows/middle_bubble_form.h"

// A line across the middle of a one-to-one list: the content takes the row's
// width and keeps its height, with 15 pixels below.
class P2PMiddleBubbleForm : public MiddleBubbleForm {
  Q_OBJECT

public:
  explicit P2PMiddleBubbleForm(QWidget* parent = nullptr);

protected:
  void FitBubbleForm(BaseBubbleForm* content) override;
};
