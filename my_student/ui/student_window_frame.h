#pragma once

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame of the student pages' small windows: a shadowed frame inside a
// translucent margin, a title band with its text and close button, and the
// frame's layout for the body below the band.
struct StudentWindowFrame {
  QFrame* frame = nullptr;
  QVBoxLayout* body = nullptr;
  QWidget* title = nullptr;
  QLabel* title_label = nullptr;
  QPushButton* close_button = nullptr;
};

StudentWindowFrame BuildStudentWindowFrame(QWidget* window, int title_margin,
                                           const char* title_style);
