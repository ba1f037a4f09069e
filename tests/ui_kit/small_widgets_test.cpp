/*
 * Tests several small widgets by calling them directly or sending them made-up events. sendEvent()
 * delivers an event before it returns, so each result can be checked at once, mostly without
 * showing the widget. The tests build their own widgets, except for the tooltip, which is a shared
 * instance.
 */
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/widgets/text_measure.h"
#include "ui_kit/case_tooltip_form_ex.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/hover_label.h"
#include "ui_kit/u_slider.h"
#include "ui_kit/u_splash_screen.h"

namespace {

// As Qt does, a move names no button as its cause; the buttons argument tells which are held. The
// y position is fixed at 5, as the tests vary x alone.
void SendMouse(QWidget* widget, QEvent::Type type, int x,
               Qt::MouseButtons buttons = Qt::LeftButton) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(x, 5), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// The item has no parent yet; inserting it into a layout gives it to the layout's host.
QWidget* FixedItem(int width, int height) {
  auto* item = new QWidget;
  item->setFixedSize(width, height);
  return item;
}

// Two items and a gap end at 209; a third would reach 318, past 250, so it starts a line at 30 + 9
// = 39. The height is then 39 + 30 = 69, while at width 400 all three fit in one line of 30.
TEST(FlowLayoutTest, WrapsWhenNextItemPassesRightEdge) {
  QWidget host;
  auto* flow = new FlowLayout(&host, 0, 9, 9);
  for (int i = 0; i < 3; ++i) {
    flow->InsertWidget(-1, FixedItem(100, 30));
  }
  flow->setGeometry(QRect(0, 0, 250, 200));
  EXPECT_EQ(flow->itemAt(0)->geometry(), QRect(0, 0, 100, 30));
  EXPECT_EQ(flow->itemAt(1)->geometry(), QRect(109, 0, 100, 30));
  EXPECT_EQ(flow->itemAt(2)->geometry(), QRect(0, 39, 100, 30));
  EXPECT_EQ(flow->heightForWidth(250), 69);
  EXPECT_EQ(flow->heightForWidth(400), 30);
}

// The first item of a line is placed even if it is too wide, and keeps its 300 pixels. The next
// one goes below it, at 20 + 9 = 29.
TEST(FlowLayoutTest, ItemWiderThanLineStaysAloneUnshrunk) {
  QWidget host;
  auto* flow = new FlowLayout(&host, 0, 9, 9);
  flow->InsertWidget(-1, FixedItem(300, 20));
  flow->InsertWidget(-1, FixedItem(50, 20));
  flow->setGeometry(QRect(0, 0, 250, 200));
  EXPECT_EQ(flow->itemAt(0)->geometry(), QRect(0, 0, 300, 20));
  EXPECT_EQ(flow->itemAt(1)->geometry(), QRect(0, 29, 50, 20));
}

// Index -1 appends and 0 puts the widget in front. A null widget adds no item, and indexes past
// the end give null, as QLayout callers expect when they loop until null.
TEST(FlowLayoutTest, InsertWidgetIndexesAndIgnoresNull) {
  QWidget host;
  auto* flow = new FlowLayout(&host, 0, 9, 9);
  QWidget* first = FixedItem(10, 10);
  QWidget* second = FixedItem(10, 10);
  flow->InsertWidget(-1, first);
  flow->InsertWidget(0, second);
  flow->InsertWidget(0, nullptr);
  ASSERT_EQ(flow->count(), 2);
  EXPECT_EQ(flow->itemAt(0)->widget(), second);
  EXPECT_EQ(flow->itemAt(1)->widget(), first);
  EXPECT_EQ(first->parentWidget(), &host);
  EXPECT_EQ(flow->itemAt(2), nullptr);
  EXPECT_EQ(flow->takeAt(5), nullptr);
}

// A widget taken out of the layout leaves no hole: the items after it close up.
TEST(FlowLayoutTest, TakingAnItemOutClosesTheGap) {
  QWidget host;
  // Without gaps and with a host 200 wide, each item fills a line of its own, at tops 0, 40 and
  // 80.
  auto* flow = new FlowLayout(&host, 0, 0, 0);
  std::vector<QWidget*> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(FixedItem(200, 40));
    flow->InsertWidget(-1, items.back());
  }
  host.resize(200, 300);
  host.show();
  // Runs the layout now, not when the event loop gets to it.
  flow->activate();
  ASSERT_EQ(items[2]->geometry().top(), 80);
  // takeAt() hands over the layout item alone; the widget remains a child of the host and is
  // deleted separately.
  delete flow->takeAt(1);
  delete items[1];
  flow->activate();
  EXPECT_EQ(items[2]->geometry().top(), 40);
}

TEST(CaseTooltipTest, WrapsLongTextAndKeepsOwnBreaks) {
  CaseTooltipFormEx* tooltip = CaseTooltipFormEx::GetInstance();
  ASSERT_EQ(tooltip, CaseTooltipFormEx::GetInstance());
  QString text(200, QChar('W'));
  text += "\nshort\n";
  // SetTipText writes the wrapped text back into the string it is given, so the checks below read
  // the result from there.
  CaseTooltipFormEx::SetTipText(text);
  const QFontMetrics metrics(InterfaceFont(CaseTooltipFormEx::kPixelSize, false));
  const QStringList lines = text.split('\n');
  ASSERT_GT(lines.size(), 3);
  EXPECT_FALSE(text.contains("\n\n"));
  // The trailing break leaves an empty last line, which makes "short" the last but one.
  EXPECT_EQ(lines.at(lines.size() - 2), "short");
  int widest = 0;
  for (const QString& line : lines) {
    int width = 0;
    // Widths are added up character by character, since the advance of a whole line could differ
    // through kerning.
    for (QChar ch : line) {
      width += metrics.horizontalAdvance(ch);
    }
    widest = qMax(widest, width);
    // A line ends as soon as it reaches the limit, so dropping its last
    // character leaves it under the limit.
    EXPECT_LT(width - (line.isEmpty() ? 0 : metrics.horizontalAdvance(line.back())),
              CaseTooltipFormEx::kLineLimit);
  }
  // The label is 24 pixels wider than the widest line, and the tooltip takes the label's size.
  EXPECT_EQ(tooltip->GetLabel()->width(), widest + 24);
  EXPECT_EQ(tooltip->size(), tooltip->GetLabel()->size());
  EXPECT_EQ(tooltip->GetLabel()->textFormat(), Qt::PlainText);
}

// The score is out of five and the percentage is cut, not rounded: 4.99 is 99.8 percent and gives
// 99.
TEST(StarRatingTest, ScoreFillsTruncatedPercent) {
  CustomStarFormEx stars(false);
  EXPECT_EQ(stars.GetValue(), 100);
  EXPECT_EQ(stars.size(), QSize(75, 14));
  const struct {
    double score;
    int value;
  } cases[] = {{4.5, 90}, {4.99, 99}, {0, 0}, {5, 100}, {2.2, 44}};
  for (const auto& c : cases) {
    stars.SetScore(c.score);
    EXPECT_EQ(stars.GetValue(), c.value) << c.score;
  }
}

// The ten half stars share 75 pixels, 7.5 each, and a started half counts in full. So 37 / 7.5 =
// 4.93 goes up to 5 halves, or 50, and x 1 already gives 10, while x 0 clears the rating.
TEST(StarRatingTest, ClickSnapsUpToHalfStar) {
  CustomStarFormEx stars(true);
  const struct {
    int x;
    int value;
  } cases[] = {{37, 50}, {0, 0}, {1, 10}, {75, 100}, {74, 100}};
  for (const auto& c : cases) {
    SendMouse(&stars, QEvent::MouseButtonPress, c.x);
    EXPECT_EQ(stars.GetValue(), c.value) << c.x;
  }
}

TEST(StarRatingTest, NotClickableIgnoresClicks) {
  CustomStarFormEx stars(false);
  stars.SetScore(3);
  // On a clickable rating this press would give 20, so 60 shows that it was ignored.
  SendMouse(&stars, QEvent::MouseButtonPress, 10);
  EXPECT_EQ(stars.GetValue(), 60);
}

// The value follows the mouse in proportion to the width: 50 / 200 of 1000 is 250. Positions
// beyond either end are held to the range, so -5 gives 0 and 260 gives 1000.
TEST(SliderTest, ReleaseMovesHandleToMouseWithinRange) {
  USlider slider;
  slider.setRange(0, 1000);
  slider.resize(200, 20);
  std::vector<int> released;
  QObject::connect(&slider, &USlider::valueChangedByMouse, [&](int v) { released.push_back(v); });
  const struct {
    int x;
    int value;
  } cases[] = {{50, 250}, {-5, 0}, {260, 1000}, {199, 995}};
  for (const auto& c : cases) {
    // No button is passed as held, because a release leaves none down.
    SendMouse(&slider, QEvent::MouseButtonRelease, c.x, Qt::NoButton);
    EXPECT_EQ(slider.value(), c.value) << c.x;
    EXPECT_EQ(released.back(), c.value) << c.x;
  }
}

TEST(SliderTest, PressReportsOnlyAndMoveNeedsAButton) {
  USlider slider;
  slider.setRange(0, 100);
  slider.resize(100, 20);
  slider.setValue(10);
  int pressed = 0;
  std::vector<int> moved;
  QObject::connect(&slider, &USlider::sliderIsPressed, [&] { ++pressed; });
  QObject::connect(&slider, &USlider::sliderIsMoved, [&](int v) { moved.push_back(v); });
  // A press is reported but leaves the value at 10, although x 70 would mean 70.
  SendMouse(&slider, QEvent::MouseButtonPress, 70);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(slider.value(), 10);
  SendMouse(&slider, QEvent::MouseMove, 40, Qt::NoButton);
  EXPECT_TRUE(moved.empty());
  SendMouse(&slider, QEvent::MouseMove, 40, Qt::LeftButton);
  EXPECT_EQ(moved, std::vector<int>{40});
  // A stock Qt slider would step to 41 on this key. The 40 also shows that the drag above moved
  // the handle, as the value was 10 before it.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(&slider, &key);
  EXPECT_EQ(slider.value(), 40);
}

// QSplashScreen hides itself on a mouse press by default, which this splash screen must not do.
TEST(SplashScreenTest, ClickDoesNotHideIt) {
  QPixmap picture(40, 30);
  picture.fill(Qt::blue);
  USplashScreen splash(picture);
  splash.show();
  SendMouse(&splash, QEvent::MouseButtonPress, 5);
  EXPECT_TRUE(splash.isVisible());
}

TEST(HoverLabelTest, ReportsHoverAndLeave) {
  HoverLabel label;
  int hovers = 0;
  int leaves = 0;
  QObject::connect(&label, &HoverLabel::SignalHover, [&] { ++hovers; });
  QObject::connect(&label, &HoverLabel::SignalLeave, [&] { ++leaves; });
  // The hover signal comes from Qt's tooltip event, which follows a pause of the mouse, not from
  // its entry.
  QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
  QCoreApplication::sendEvent(&label, &tip);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&label, &leave);
  EXPECT_EQ(hovers, 1);
  EXPECT_EQ(leaves, 1);
}

TEST(BlankPageTest, ButtonHiddenUntilAskedAndReportsClicks) {
  CommonBlankPage page(u"暂无数据", u"刷新");
  // isVisible() is false for every child of a hidden page, so the page is shown first to make the
  // button check meaningful.
  page.show();
  EXPECT_EQ(page.GetTextLabel()->text(), QString::fromUtf8("暂无数据"));
  EXPECT_EQ(page.GetTextLabel()->objectName(), "lb_text_4");
  EXPECT_EQ(page.GetButton()->objectName(), "btn_action")
      << "the style sheets select the button by it";
  EXPECT_EQ(page.GetImageLabel()->size(), QSize(200, 185));
  EXPECT_FALSE(page.GetButton()->isVisible());
  page.SetButtonVisible(true);
  EXPECT_TRUE(page.GetButton()->isVisible());
  int clicks = 0;
  QObject::connect(&page, &CommonBlankPage::SignalButtonClicked, [&] { ++clicks; });
  page.GetButton()->click();
  EXPECT_EQ(clicks, 1);
  page.SetTextObjectName("lb_text_9");
  EXPECT_EQ(page.GetTextLabel()->objectName(), "lb_text_9");
}

}  // namespace
