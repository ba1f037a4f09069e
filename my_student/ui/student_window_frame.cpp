/*
 * Builds the widget tree shared by small windows and hands its parts back as plain pointers. The
 * frame fills the window inside a margin, and the title band is the first item of the frame's
 * layout, so whatever a caller adds to body lands below it. Qt's parent chain owns the widgets,
 * and the window must have no layout yet.
 */
#include "my_student/ui/student_window_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StudentWindowFrame BuildStudentWindowFrame(QWidget* window, int title_margin,
                                           const char* title_style) {
  StudentWindowFrame parts;
  auto* outer = new QVBoxLayout(window);
  outer->setSpacing(0);
  // A window 312 wide leaves a frame 300 wide, 6 being taken on either side.
  outer->setContentsMargins(6, 4, 6, 8);
  parts.frame = new QFrame(window);
  parts.frame->setObjectName("fr_1");
  outer->addWidget(parts.frame);
  parts.body = new QVBoxLayout(parts.frame);
  parts.body->setSpacing(0);
  parts.body->setContentsMargins(0, 0, 0, 0);
  parts.title = new QWidget(parts.frame);
  auto* title_row = new QHBoxLayout(parts.title);
  title_row->setSpacing(0);
  title_row->setContentsMargins(title_margin, 0, title_margin, 0);
  parts.title_label = new QLabel(parts.title);
  parts.title_label->setObjectName(title_style);
  parts.close_button = new QPushButton(parts.title);
  parts.close_button->setObjectName("btn_close_type_1");
  parts.close_button->setFixedSize(18, 18);
  parts.close_button->setCursor(Qt::PointingHandCursor);
  title_row->addWidget(parts.title_label);
  title_row->addStretch(1);
  title_row->addWidget(parts.close_button);
  parts.body->addWidget(parts.title);
  return parts;
}
