/*
 * Puts the content into a single horizontal layout inside a frameless row. The constructor's
 * bottom margin lets a subclass keep room below the content.
 */
#include "im/ui/bubble/rows/middle_bubble_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "im/ui/bubble/rows/bubble_form_layout.h"

#include "im/ui/bubble/base_bubble_form.h"

MiddleBubbleForm::MiddleBubbleForm(QWidget* parent) : MiddleBubbleForm(0, parent) {}

MiddleBubbleForm::MiddleBubbleForm(int bottom_margin, QWidget* parent) : BaseChatBubble(parent) {
  setObjectName("MiddleBubbleFormUI");
  setWindowTitle("Form");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* outer = MakeFormLayout<QVBoxLayout>("verticalLayout_2", 0, {0, 0, 0, bottom_margin}, this);
  bubble_layout_ = MakeFormLayout<QHBoxLayout>("bubble_layout", 0, {});
  outer->addLayout(bubble_layout_);
}

void MiddleBubbleForm::TakeBubbleForm(BaseBubbleForm* content) {
  bubble_layout_->addWidget(content);
}

// The size flows from the row to the content, unlike in the rows with a head, so the row must have
// its size before this runs.
void MiddleBubbleForm::FitBubbleForm(BaseBubbleForm* content) { content->setFixedSize(size()); }
