/*
 * Lays out a picture above a text line, centred both ways by stretches beside each row and above
 * and below the rows. A second line is created but stays hidden. The size set here is a default
 * that the owner can replace from outside.
 */
#include "my_student/ui/search_empty_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "my_student/ui/styled_background.h"

namespace {

// A row with the label centred between stretches.
QHBoxLayout* SearchEmptyRow(QLabel* label) {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(label);
  row->addStretch(1);
  return row;
}

QLabel* SearchEmptyText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("lb_text_51");
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

SearchEmptyWidget::SearchEmptyWidget(QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(10);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->addStretch(1);
  auto* picture = new QLabel(this);
  picture->setObjectName("lb_blank_image");
  picture->setFixedSize(200, 187);
  picture->setContentsMargins(-10, 0, 0, 0);
  QHBoxLayout* picture_row = SearchEmptyRow(picture);
  picture_row->setSpacing(0);
  main_layout->addLayout(picture_row);
  label_2_ = SearchEmptyText(GetLiteralText("find_no_stu"), this);
  main_layout->addLayout(SearchEmptyRow(label_2_));
  QLabel* lower = SearchEmptyText(QObject::tr("SEARCH_EMPTY_LB_LOWER"), this);
  lower->hide();
  main_layout->addLayout(SearchEmptyRow(lower));
  main_layout->addStretch(1);
  // The size policy set next cannot stretch the widget past this fixed size.
  setFixedSize(550, 510);
  setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

// Qt does not draw a style sheet background for a plain QWidget subclass by itself, so the paint
// handler does it.
void SearchEmptyWidget::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
