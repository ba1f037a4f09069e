/*
 * Lays out a centred hint above two centred buttons and passes their clicks on as signals. The
 * owner does the work behind the signals and switches both buttons together through
 * SetButtonsEnabled.
 */
#include "my_student/ui/error_note_bottom_item_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/widget_factory.h"

ErrorNoteBottomItemEx::ErrorNoteBottomItemEx(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  auto* tip_row = new QHBoxLayout();
  tip_row->setSpacing(6);
  tip_row->addStretch(1);
  QLabel* icon = MakeLabel("lb_icon_hint", this, QSize(14, 14));
  tip_row->addWidget(icon, 0, Qt::AlignRight | Qt::AlignVCenter);
  tip_row->addWidget(MakeLabel(
      "lb_text_10", this, QSize(),
      QStringLiteral("请选择需要的错题，生成错题课件可以在上课时使用，也可以直接发起辅导！")));
  tip_row->addStretch(1);
  column->addLayout(tip_row);
  auto* button_row = new QHBoxLayout();
  button_row->setSpacing(60);
  button_row->setContentsMargins(0, 14, 0, 16);
  button_row->addStretch(1);
  btn_create_ = MakeButton("btn_6", this, QSize(140, 56), QStringLiteral("生成错题课件"));
  btn_start_call_ = MakeButton("btn_6", this, QSize(140, 56), GetLiteralText("online_teach"));
  button_row->addWidget(btn_create_);
  button_row->addWidget(btn_start_call_);
  button_row->addStretch(1);
  column->addLayout(button_row);
  // The button row takes 14 + 56 + 16 = 86 pixels, which leaves 24 of the 110 for the hint line.
  setFixedHeight(kHeight);
  // Both clicks are wired signal to signal; the checked flag of clicked is dropped because the
  // target takes no argument.
  connect(btn_create_, &QPushButton::clicked, this, &ErrorNoteBottomItemEx::SignalCreateErrorNote);
  connect(btn_start_call_, &QPushButton::clicked, this,
          &ErrorNoteBottomItemEx::SignalStartCallErrorNote);
}

void ErrorNoteBottomItemEx::SetButtonsEnabled(bool enabled) {
  btn_create_->setEnabled(enabled);
  btn_start_call_->setEnabled(enabled);
}

// Qt draws no style sheet background for a QWidget subclass unless its paint event does so.
void ErrorNoteBottomItemEx::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
