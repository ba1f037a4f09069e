#pragma once

#include <initializer_list>

class QHBoxLayout;
class QWidget;

// A row that keeps its widgets together in the middle, stretches either side;
// a negative spacing keeps the style's.
QHBoxLayout* MakeCentredRow(std::initializer_list<QWidget*> widgets, int spacing = -1);
