#pragma once

#include <QString>

class QWidget;

// Gives the widget another object name and applies the style-sheet rules for
// it at once (a rename alone waits for the next polish).
void SetObjectNameAndRefresh(QWidget* widget, const QString& object_name);
