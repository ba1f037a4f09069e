#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Gives the widget another object name and applies the style-sheet rules for
// it at once (a rename alone waits for the next polish).
void SetObjectNameAndRefresh(QWidget* widget, const QString& object_name);
// The same for a dynamic property that style rules select by, e.g. [maximized="true"].
void SetStylePropertyAndRefresh(QWidget* widget, const char* name, const QVariant& value);
