#include "ui_kit/small_window_frame.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Laid out, the frame leaves the shadow's margins, the band sits on top of the
// body and the close button on the band's right edge.
TEST(SmallWindowFrameTest, LaysTheBandAndCloseButtonOutInsideTheShadowMargins) {
  QWidget window;
  const SmallWindowFrame parts = BuildSmallWindowFrame(&window, 16, "lb_text_6");
  auto* content = new QWidget(parts.frame);
  content->setFixedHeight(100);
  parts.body->addWidget(content);
  parts.body->addStretch(1);
  window.resize(412, 300);
  window.show();
  parts.body->activate();
  window.layout()->activate();

  EXPECT_EQ(parts.frame->objectName(), "fr_1");
  EXPECT_EQ(parts.frame->geometry(), QRect(6, 4, 400, 288));
  EXPECT_EQ(parts.title_bar->geometry(), QRect(0, 0, 400, 40));
  EXPECT_EQ(parts.close->objectName(), "btn_close_type_1");
  EXPECT_EQ(parts.close->size(), QSize(18, 18));
  EXPECT_EQ(parts.close->geometry().right(), 400 - 16 - 1);
  EXPECT_EQ(parts.close->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(parts.title->objectName(), "lb_text_6");
  EXPECT_EQ(parts.title->x(), 16);
  EXPECT_LE(parts.title->geometry().right(), parts.close->x());
  EXPECT_GE(content->y(), 40);
}

}  // namespace
