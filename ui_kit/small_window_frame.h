#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame of the small shadowed windows: the frame "fr_1" inside the
// window's margins left for its shadow, a title band 40 high holding the
// plain-text title and the 18 x 18 close button "btn_close_type_1", and the
// frame's column, which holds the band and then the window's body.
struct SmallWindowFrame {
  QFrame* frame = nullptr;
  QVBoxLayout* body = nullptr;
  QWidget* title_bar = nullptr;
  QLabel* title = nullptr;
  QPushButton* close = nullptr;
};

SmallWindowFrame BuildSmallWindowFrame(QWidget* window, int title_side_margin,
                                       const QString& title_style);
