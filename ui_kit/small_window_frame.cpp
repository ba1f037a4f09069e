/*
 * Builds the shell of a small window in one call: a margin round a frame, a fixed band at its top,
 * and a column the caller goes on filling through the returned pointers, which the Qt parents own.
 */
#include "ui_kit/small_window_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_kit/widget_factory.h"

SmallWindowFrame BuildSmallWindowFrame(QWidget* window, int title_side_margin,
                                       const QString& title_style) {
  SmallWindowFrame parts;
  auto* outer = new QVBoxLayout(window);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 4, 6, 8);
  parts.frame = new QFrame(window);
  parts.frame->setObjectName("fr_1");
  outer->addWidget(parts.frame);
  parts.body = new QVBoxLayout(parts.frame);
  parts.body->setSpacing(0);
  parts.body->setContentsMargins(0, 0, 0, 0);
  parts.title_bar = new QWidget(parts.frame);
  parts.title_bar->setFixedHeight(40);
  auto* title_row = new QHBoxLayout(parts.title_bar);
  title_row->setSpacing(0);
  title_row->setContentsMargins(title_side_margin, 0, title_side_margin, 0);
  parts.title = new QLabel(parts.title_bar);
  parts.title->setObjectName(title_style);
  // Titles may carry other users' names.
  parts.title->setTextFormat(Qt::PlainText);
  parts.close = MakeButton("btn_close_type_1", parts.title_bar, QSize(18, 18));
  // The stretch of 1 gives the title the spare width, which keeps the close button at the right
  // end.
  title_row->addWidget(parts.title, 1);
  title_row->addWidget(parts.close);
  // The band goes in first, so what the caller adds to body lands under it.
  parts.body->addWidget(parts.title_bar);
  return parts;
}
