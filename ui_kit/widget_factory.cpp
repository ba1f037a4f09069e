/*
 * Builds widgets through one template that sets parent, object name and fixed size; the public
 * functions add text, cursor or layout on top. The given parent owns the result, and with a null
 * parent the caller does.
 */
#include "ui_kit/widget_factory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

template <typename T>
T* MakeNamed(const QString& object_name, QWidget* parent, const QSize& size) {
  auto* widget = new T(parent);
  widget->setObjectName(object_name);
  // A default QSize is (-1, -1), so a call that leaves the size out fixes neither side.
  if (size.width() > 0) {
    widget->setFixedWidth(size.width());
  }
  if (size.height() > 0) {
    widget->setFixedHeight(size.height());
  }
  return widget;
}

}  // namespace

QLabel* MakeLabel(const QString& object_name, QWidget* parent, const QSize& size,
                  const QString& text) {
  auto* label = MakeNamed<QLabel>(object_name, parent, size);
  label->setText(text);
  return label;
}

QPushButton* MakeButton(const QString& object_name, QWidget* parent, const QSize& size,
                        const QString& text) {
  auto* button = MakeNamed<QPushButton>(object_name, parent, size);
  button->setCursor(Qt::PointingHandCursor);
  button->setText(text);
  return button;
}

QToolButton* MakeToolButton(const QString& object_name, QWidget* parent, const QSize& size) {
  auto* button = MakeNamed<QToolButton>(object_name, parent, size);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

TitleBar MakeTitleBar(QWidget* parent, const QSize& size, const QMargins& margins, int spacing) {
  TitleBar title;
  title.bar = MakeNamed<QWidget>(QStringLiteral("wid_title"), parent, size);
  title.bar->setAttribute(Qt::WA_StyledBackground);
  // Constructing the layout on the bar also installs it there, so the bar owns the row.
  title.row = new QHBoxLayout(title.bar);
  title.row->setContentsMargins(margins);
  title.row->setSpacing(spacing);
  return title;
}

void FillWhite(QWidget* widget) {
  widget->setAttribute(Qt::WA_StyledBackground);
  // With auto-fill on, Qt paints the palette's Window colour before the widget's own painting,
  // which is what makes the white below visible without a style rule.
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
}
