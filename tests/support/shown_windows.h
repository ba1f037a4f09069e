#pragma once

#include <QApplication>
#include <QWidget>

#include <set>

// The top-level windows on screen now: a late answer that shows something adds one.
inline std::set<QWidget*> ShownWindows() {
  std::set<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) {
      shown.insert(widget);
    }
  }
  return shown;
}
