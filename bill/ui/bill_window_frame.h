#pragma once

#include <QMargins>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame the small bill windows share: a shadowed frame inside the
// translucent window, a title bar with the title and a close button, and rows
// of a title and a right-aligned value under it.
struct BillWindowFrame {
  QFrame* frame = nullptr;
  QWidget* title_bar = nullptr;
  QLabel* title = nullptr;
  QPushButton* close = nullptr;
  QVBoxLayout* body = nullptr;

  BillWindowFrame(QWidget* window, const QMargins& window_margins, int body_spacing);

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
