/*
 * Checks the network-outage page's starting layout and its setters through the labels it exposes.
 */
#include "ui_kit/net_outage_form_ex.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(NetOutageFormExTest, PictureAboveTheNoteInTheMiddle) {
  QWidget container;
  NetOutageFormEx page(&container, u"<b>No network</b>");
  EXPECT_EQ(page.size(), QSize(830, 610));
  EXPECT_EQ(page.ImageLabel()->objectName(), "lb_net_outage_image");
  EXPECT_EQ(page.ImageLabel()->size(), QSize(188, 134));
  EXPECT_EQ(page.TextLabel()->objectName(), "lb_text_4");
  EXPECT_EQ(page.TextLabel()->text(), "<b>No network</b>");
  // Plain text format keeps the tags in the note as literal characters.
  EXPECT_EQ(page.TextLabel()->textFormat(), Qt::PlainText);

  // The container is never shown, so show() alone does not make the page visible; grab() lays it
  // out, which settles the geometry read below.
  page.show();
  page.grab();
  const QRect image = page.ImageLabel()->geometry();
  // Halves round down: an image centred at x 321 has its centre at 414, while 830 / 2 is 415.
  EXPECT_NEAR(image.center().x(), page.width() / 2, 1);
  EXPECT_LT(image.bottom(), page.TextLabel()->geometry().top());
}

TEST(NetOutageFormExTest, SettersChangeTextNameAndSize) {
  NetOutageFormEx page(nullptr, u"a");
  page.SetText(u"b");
  page.SetTextObjectName("lb_text_9");
  page.SetImageSize(94, 67);
  EXPECT_EQ(page.TextLabel()->text(), "b");
  EXPECT_EQ(page.TextLabel()->objectName(), "lb_text_9");
  EXPECT_EQ(page.ImageLabel()->size(), QSize(94, 67));
}

}  // namespace
