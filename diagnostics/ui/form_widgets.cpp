/*
 * Creates labels and buttons that carry an object name, by which style sheets can select them, and
 * gives widgets a white background through their palette.
 */
#include "diagnostics/ui/form_widgets.h"

#include <QLabel>
#include <QPushButton>

QLabel* MakeNamedLabel(const char* object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(object_name);
  return label;
}

QPushButton* MakeNamedButton(const char* object_name, QSize size, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(object_name);
  button->setFixedSize(size);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

void FillWhite(QWidget* widget) {
  widget->setAttribute(Qt::WA_StyledBackground);
  // Without auto-fill Qt would not paint the palette's Window colour set below.
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
}
