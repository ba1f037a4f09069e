#pragma once

#include <QSize>

class QLabel;
class QPushButton;
class QWidget;

// Small builders shared by the diagnostics windows' forms.
QLabel* MakeNamedLabel(const char* object_name, QWidget* parent);
// Fixed size and the pointing-hand cursor.
QPushButton* MakeNamedButton(const char* object_name, QSize size, QWidget* parent);
// A white frame that stays opaque without a style sheet, so that its drop
// shadow falls around the frame and not behind every child.
void FillWhite(QWidget* widget);
