/*
 * Fits sizes into a box, paints widget backgrounds and sets drop shadows. The two clamp helpers
 * each hold one side to its limit and rederive the other from the ratio, and FitSizeInBox runs
 * both in turn. PaintRoundedBackground ends by calling PaintStyleSheetBackground, and
 * ApplyShadowEffect hands its template's values to SetDropShadow, which does the installing.
 */
#include "foundation/widgets/widget_effects.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

void ClampWidth(int& width, int& height, int max_width, double ratio) {
  if (width >= max_width) {
    width = max_width;
    height = static_cast<int>(max_width * ratio);
  }
}

void ClampHeight(int& width, int& height, int max_height, double ratio) {
  if (height >= max_height) {
    height = max_height;
    width = static_cast<int>(max_height / ratio);
  }
}

}  // namespace

void FitSizeInBox(int& width, int& height, int max_width, int max_height) {
  // A zero side has no ratio to keep.
  if (width <= 0 || height <= 0) {
    return;
  }
  const double ratio = static_cast<double>(height) / width;
  // Both clamps run, since the first may leave the other side too long. For 400x300 in a 200x100
  // box the ratio is 0.75: the width clamp gives 200x150, then the height clamp gives 133x100.
  if (max_width >= max_height) {
    ClampWidth(width, height, max_width, ratio);
    ClampHeight(width, height, max_height, ratio);
  } else {
    ClampHeight(width, height, max_height, ratio);
    ClampWidth(width, height, max_width, ratio);
  }
}

void PaintRoundedBackground(QWidget* widget, int radius_x, int radius_y) {
  if (widget == nullptr) {
    return;
  }
  {
    // The inner scope ends this painter before the style-sheet call opens its own; Qt allows one
    // active painter per widget.
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QBrush(Qt::white));
    painter.setPen(QPen(Qt::transparent));
    painter.drawRoundedRect(widget->rect().adjusted(0, 0, -1, -1), radius_x, radius_y,
                            Qt::AbsoluteSize);
  }
  PaintStyleSheetBackground(widget);
}

void PaintStyleSheetBackground(QWidget* widget) {
  // Style sheets set on a plain widget only show through this primitive.
  QStyleOption option;
  option.initFrom(widget);
  QPainter painter(widget);
  widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void SetDropShadow(int x_offset, int y_offset, int blur_radius, const QColor& color,
                   QWidget* widget) {
  if (widget == nullptr) {
    return;
  }
  auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect());
  // The cast also yields null for an effect of another kind; setGraphicsEffect then deletes that
  // one, and the widget owns the new one.
  if (effect == nullptr) {
    effect = new QGraphicsDropShadowEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOffset(x_offset, y_offset);
  effect->setBlurRadius(blur_radius);
  effect->setColor(color);
}

void ApplyShadowEffect(const QGraphicsDropShadowEffect* shadow_template, QWidget* widget) {
  if (shadow_template == nullptr) {
    return;
  }
  SetDropShadow(static_cast<int>(shadow_template->xOffset()),
                static_cast<int>(shadow_template->yOffset()),
                static_cast<int>(shadow_template->blurRadius()), shadow_template->color(), widget);
}
