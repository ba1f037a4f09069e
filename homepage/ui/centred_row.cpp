/*
 * Equal stretches before and after the widgets share the spare width, which is what holds the
 * group in the middle.
 */
#include "homepage/ui/centred_row.h"

#include <QHBoxLayout>

QHBoxLayout* MakeCentredRow(std::initializer_list<QWidget*> widgets, int spacing) {
  auto* row = new QHBoxLayout;
  if (spacing >= 0) {
    row->setSpacing(spacing);
  }
  row->addStretch();
  for (QWidget* widget : widgets) {
    row->addWidget(widget);
  }
  row->addStretch();
  return row;
}
