#pragma once

#include <QColor>

class QWidget;

// Paints the widget's background in the colour for every colour group, filled by
// the widget itself, so that rows change colour without a style sheet.
void SetRowBackground(QWidget* widget, const QColor& color);
