/*
 * Builds a fixed 550 by 610 panel that stacks a picture over two text rows, with a stretch above
 * and below to keep the group in the middle of the height.
 */
#include "homepage/ui/case_empty_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/widgets/widget_effects.h"
#include "homepage/ui/centred_row.h"

CaseEmptyFormEx::CaseEmptyFormEx(QWidget* parent)
    : QWidget(parent),
      lb_img_(new QLabel(this)),
      label_2_(new QLabel(this)),
      label_(new QLabel(this)) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(10);
  main_layout->setContentsMargins(0, 0, 0, 0);
  // This is only the starting size: CaseWindowFormEx fixes its own copy at 790 by 290 later.
  setFixedSize(550, 610);
  lb_img_->setObjectName("lb_courseware_file_empty");
  lb_img_->setFixedSize(180, 131);
  lb_img_->setContentsMargins(-10, 0, 0, 0);
  for (QLabel* line : {label_2_, label_}) {
    line->setObjectName("lb_text_115");
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  label_2_->setText(QObject::tr("CASE_EMPTY_LABEL2"));
  label_->setText(QObject::tr("CASE_EMPTY_LABEL"));
  main_layout->addStretch();
  main_layout->addLayout(MakeCentredRow({lb_img_}));
  main_layout->addLayout(MakeCentredRow({label_2_}));
  main_layout->addLayout(MakeCentredRow({label_}));
  main_layout->addStretch();
  setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

// The lower label is emptied rather than hidden, so its row stays in the layout.
void CaseEmptyFormEx::SetText(const QString& text) {
  label_2_->setText(text);
  label_->clear();
}

// A QWidget subclass does not draw its style sheet background by itself, so it is painted here.
void CaseEmptyFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyleSheetBackground(this); }
