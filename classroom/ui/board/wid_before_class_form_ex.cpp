/*
 * Centres one translated note with equal stretches on all four sides and paints the style sheet
 * background behind it.
 */
#include "classroom/ui/board/wid_before_class_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/widgets/widget_effects.h"

WidBeforeClassFormEx::WidBeforeClassFormEx(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  lb_note_ = new QLabel(GetLiteralText("before_start_unuse"));
  lb_note_->setAlignment(Qt::AlignCenter);
  lb_note_->setObjectName("lb_text_302");
  row->addWidget(lb_note_);
  row->addStretch();
  outer->addLayout(row);
  outer->addStretch(1);
  setAutoFillBackground(true);
  setObjectName("wid_8");
}

void WidBeforeClassFormEx::paintEvent(QPaintEvent* event) {
  // A QWidget subclass with its own meta-object does not draw its style sheet background unaided,
  // so it is painted here first.
  PaintStyleSheetBackground(this);
  QWidget::paintEvent(event);
}
