#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The small windows' title bar ("wid_title", 379 x 40): the title label
// ("lb_text_6"), a stretch and, when asked, the close button ("btn_close_type_1").
struct WindowTitleBar {
  QWidget* bar = nullptr;
  QPushButton* close = nullptr;
};
WindowTitleBar MakeWindowTitleBar(const QString& title, bool with_close, QWidget* parent);
