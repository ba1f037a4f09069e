#pragma once

#include <QString>

#include "ui_kit/small_window_frame.h"

// The small windows' frame as the bill windows fill it: rows of a title and a
// right-aligned value under the title band.
struct BillWindowFrame : SmallWindowFrame {
  BillWindowFrame(QWidget* window, int body_spacing);

  // A row of a title label with the key's text and a value label.
  QLabel* AddValueRow(QVBoxLayout* column, const QString& title_text, const QString& value_name);
  // A column for value rows, with the window's side margins.
  QVBoxLayout* AddColumn(int spacing);
  // A line of height 1 across the body.
  QLabel* AddLine(const QString& object_name);
  // Window and frame set up as the bill windows are when shown: translucent,
  // shadowed, close button wired.
  void Finish(QWidget* window, bool blue_shadow);
};
