#pragma once

#include <QColor>

class QGraphicsDropShadowEffect;
class QWidget;

// Scales width x height into the box keeping the height-to-width ratio; the
// side whose limit is larger is clamped first. Empty sizes stay as they are.
void FitSizeInBox(int& width, int& height, int max_width, int max_height);

// For a paint handler: a white rounded background, then the widget's
// style-sheet primitive over it.
void PaintRoundedBackground(QWidget* widget, int radius_x, int radius_y);

// For a paint handler: lets the style sheet paint a plain widget's background.
void PaintStyleSheetBackground(QWidget* widget);

// Gives the widget a drop shadow, reusing its drop-shadow effect if it has one.
void SetDropShadow(int x_offset, int y_offset, int blur_radius, const QColor& color,
                   QWidget* widget);

// Copies a shared shadow template onto the widget's own shadow; the template
// itself is never installed.
void ApplyShadowEffect(const QGraphicsDropShadowEffect* shadow_template, QWidget* widget);
