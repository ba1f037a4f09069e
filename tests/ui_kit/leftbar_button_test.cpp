/*
 * Checks the side bar button from outside: its badge, click signal, indicator, checked look, hover
 * look and caption. Most looks are read as object names, which the program's style sheets can
 * select on, so these names are part of what must not change. Events are sent straight to the
 * button and handled before sendEvent() returns, so no event loop has to run.
 */
#include "ui_kit/leftbar_button.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// The number of digits picks the shape: 1 to 9 a circle 14 wide, 10 to 99 an ellipse 18 wide, from
// 100 on a wider ellipse with "99+". Zero and negative counts hide the badge and clear its text,
// yet GetBadgeCount() still returns the number as given. The rows share one button, and the last
// two expect the same name and width as the row before them.
TEST(LeftbarButtonTest, BadgeTextsAndShapes) {
  LeftbarButton button("Messages");
  // isVisible() is false for a child of a window that is not shown, so the badge checks need this.
  button.show();
  const struct {
    int count;
    bool shown;
    const char* name;
    int width;
    const char* text;
  } cases[] = {
      {1, true, "lb_red_circle", 14, "1"},          {9, true, "lb_red_circle", 14, "9"},
      {10, true, "lb_red_ellipse", 18, "10"},       {99, true, "lb_red_ellipse", 18, "99"},
      {100, true, "lb_fat_red_ellipse", 24, "99+"}, {12345, true, "lb_fat_red_ellipse", 24, "99+"},
      {0, false, "lb_fat_red_ellipse", 24, ""},     {-3, false, "lb_fat_red_ellipse", 24, ""},
  };
  for (const auto& c : cases) {
    button.SetBadgeCount(c.count);
    QLabel* badge = button.GetBadge();
    EXPECT_EQ(button.GetBadgeCount(), c.count);
    EXPECT_EQ(badge->isVisible(), c.shown) << c.count;
    EXPECT_EQ(badge->objectName(), c.name) << c.count;
    EXPECT_EQ(badge->size(), QSize(c.width, 14)) << c.count;
    EXPECT_EQ(badge->text(), c.text) << c.count;
  }
}

TEST(LeftbarButtonTest, NewBadgeIsHiddenEllipse) {
  LeftbarButton button("x");
  // isHidden() reads the badge's own flag; isVisible() would be false here anyway, as the button
  // is not shown.
  EXPECT_TRUE(button.GetBadge()->isHidden());
  EXPECT_EQ(button.GetBadge()->objectName(), "lb_red_ellipse");
  EXPECT_EQ(button.GetBadge()->size(), QSize(18, 14));
}

TEST(LeftbarButtonTest, OnlyLeftPressEmits) {
  LeftbarButton button("x");
  int clicks = 0;
  QObject::connect(&button, &LeftbarButton::SignalButtonIsClicked, [&] { ++clicks; });
  // One press of each of three buttons, so a count of 1 means that right and middle were ignored.
  for (Qt::MouseButton which : {Qt::RightButton, Qt::LeftButton, Qt::MiddleButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), which, which, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);
  }
  EXPECT_EQ(clicks, 1);
}

TEST(LeftbarButtonTest, IndicatorSitsAgainstRightEdge) {
  LeftbarButton button("x");
  button.SetButtonSize(150, 32);
  EXPECT_EQ(button.size(), QSize(150, 32));
  EXPECT_EQ(button.GetFrame()->size(), QSize(150, 32));
  // The 4 x 24 indicator leaves one pixel to the right, 150 - 4 - 1 = 145, and is centred in
  // height, (32 - 24) / 2 = 4.
  EXPECT_EQ(button.GetIndicator()->geometry(), QRect(145, 4, 4, 24));
}

TEST(LeftbarButtonTest, CheckedLookAndCallback) {
  LeftbarButton button("x");
  button.SetIconObjectNames("lb_icon_msg", "lb_icon_msg_checked");
  button.show();
  std::vector<bool> seen;
  button.SetCheckedCallback([&](bool checked) { seen.push_back(checked); });
  button.SetChecked(true);
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_TRUE(button.GetIndicator()->isVisible());
  EXPECT_EQ(button.GetIcon()->objectName(), "lb_icon_msg_checked");
  EXPECT_EQ(button.GetCaption()->objectName(), "lb_text_701");
  EXPECT_EQ(button.GetFrame()->objectName(), "fr_1");
  // SetChecked() changes the look and runs the callback but does not set the state IsChecked()
  // reports. The hover test sets that state through SlotSetButtonIsChecked().
  EXPECT_FALSE(button.IsChecked());
  // A null callback is allowed; the look must still change without one.
  button.SetCheckedCallback(nullptr);
  button.SetChecked(false);
  EXPECT_FALSE(button.GetIndicator()->isVisible());
  EXPECT_EQ(button.GetCaption()->objectName(), "lb_text_334");
  EXPECT_EQ(button.GetFrame()->objectName(), "fr_main_background");
  EXPECT_EQ(button.GetIcon()->objectName(), "lb_icon_msg");
}

// Hovering borrows the checked caption and icon but not the indicator, and leaving puts the normal
// names back.
TEST(LeftbarButtonTest, HoverChangesLookUnlessChecked) {
  LeftbarButton button("x");
  button.SetIconObjectNames("normal", "checked");
  std::vector<bool> hovers;
  button.SetHoverCallback([&](bool in) { hovers.push_back(in); });
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.GetCaption()->objectName(), "lb_text_701");
  EXPECT_EQ(button.GetIcon()->objectName(), "checked");
  EXPECT_FALSE(button.GetIndicator()->isVisible());
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.GetCaption()->objectName(), "lb_text_334");
  EXPECT_EQ(hovers, (std::vector<bool>{true, false}));

  // With the checked state set, entering neither restyles the caption nor runs the callback, so
  // the hover count stays at 2.
  button.SlotSetButtonIsChecked(true);
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.GetCaption()->objectName(), "lb_text_334");
  EXPECT_EQ(hovers.size(), 2u);
}

TEST(LeftbarButtonTest, LongCaptionIsElided) {
  // 200 wide characters cannot fit a button of 150 pixels. The caption label holds the shortened
  // text itself, ending in the ellipsis character.
  const QString text(200, QChar(0x957F));
  LeftbarButton button(text);
  button.SetButtonSize(150, 32);
  EXPECT_TRUE(button.GetCaption()->text().endsWith(QChar(0x2026)));
  EXPECT_LT(button.GetCaption()->text().size(), text.size());
}

}  // namespace
