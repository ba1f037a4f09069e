/*
 * Builds a fixed-size title bar and hands back pointers to it and its close button. Connecting the
 * button is left to the caller.
 */
#include "lesson/window/ui/window_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

WindowTitleBar MakeWindowTitleBar(const QString& title, bool with_close, QWidget* parent) {
  WindowTitleBar made;
  made.bar = new QWidget(parent);
  made.bar->setObjectName("wid_title");
  made.bar->setFixedSize(379, 40);
  // Lets a plain QWidget paint the background its style sheet gives it.
  made.bar->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(made.bar);
  row->setContentsMargins(15, 0, 15, 0);
  row->setSpacing(10);
  auto* label = new QLabel(title, made.bar);
  label->setObjectName("lb_text_6");
  row->addWidget(label);
  row->addStretch();
  // Without the button made.close stays null, so check it before connecting.
  if (with_close) {
    made.close = new QPushButton(made.bar);
    made.close->setObjectName("btn_close_type_1");
    made.close->setFixedSize(18, 18);
    made.close->setCursor(Qt::PointingHandCursor);
    row->addWidget(made.close);
  }
  return made;
}
