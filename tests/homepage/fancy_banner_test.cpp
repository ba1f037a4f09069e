/*
 * Checks the banner carousel by giving each page a solid colour and reading from the colours which
 * page each of the four view labels holds. FillPages loads the pictures, clicks, hovers and
 * TurnOnce move the current page, and Shown and Dots turn the outcome into short lists to compare.
 * Events are sent straight to the widgets, so handlers have run by the time the next line checks
 * them. Banners with one or two pages are tested through FancyBannerPrivate, held by
 * LooseSwitching.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QSignalSpy>

#include "homepage/ui/fancy_banner.h"
#include "homepage/ui/fancy_banner_indicator.h"
#include "homepage/ui/fancy_banner_page.h"
#include "homepage/ui/fancy_banner_private.h"
#include "homepage/ui/fancy_banner_view.h"

namespace {

// The position of a colour is its page number, so the colours must stay distinct and a test can
// use at most five pages.
const QColor kBannerColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

QPixmap Picture(int page) {
  QPixmap picture(50, 20);
  picture.fill(kBannerColours[page]);
  return picture;
}

// The page whose picture a label shows, -1 for an empty label.
int PageOn(const FancyBanner& banner, FancyBannerView::Role role) {
  // Taken by value, so a label without a pixmap gives a null picture rather than a null pointer.
  const QPixmap shown = banner.View()->Page(role)->pixmap(Qt::ReturnByValue);
  if (shown.isNull()) {
    return -1;
  }
  const QColor colour = shown.toImage().pixelColor(10, 10);
  for (int page = 0; page < 5; ++page) {
    if (colour == kBannerColours[page]) {
      return page;
    }
  }
  // A picture in none of the known colours gets its own value, so it can't pass for an empty
  // label.
  return -2;
}

std::vector<int> Shown(const FancyBanner& banner) {
  return {PageOn(banner, FancyBannerView::kLeft), PageOn(banner, FancyBannerView::kCentre),
          PageOn(banner, FancyBannerView::kRight), PageOn(banner, FancyBannerView::kBack)};
}

std::vector<bool> Dots(const FancyBanner& banner) {
  std::vector<bool> dots;
  for (int i = 0; i < banner.PageCount(); ++i) {
    dots.push_back(banner.Dot(i)->IsSelected());
  }
  return dots;
}

// A banner whose pages all hold pictures.
void FillPages(FancyBanner& banner, int count) {
  for (int i = 0; i < count; ++i) {
    // A banner starts with three pages, so those are replaced and only the rest are added. For a
    // count of 4, pages 0 to 2 go through SetPage and page 3 through AddPage, which keeps page
    // number and colour in step.
    if (i < banner.PageCount()) {
      banner.SetPage(i, Picture(i));
    } else {
      banner.AddPage(Picture(i));
    }
  }
}

// Sends a press with no release, so the labels have to react to the press itself.
void Click(QWidget* widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

void Hover(QWidget* widget) {
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(widget, &enter);
}

TEST(FancyBanner, StartsWithThreeEmptyPagesAndTheFirstDot) {
  FancyBanner banner;
  EXPECT_EQ(banner.PageCount(), 3);
  EXPECT_EQ(banner.CurrentIndex(), 0);
  EXPECT_EQ(Shown(banner), (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_EQ(Dots(banner), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(banner.View()->Page(FancyBannerView::kCentre)->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(banner.IsTimerActive());
  // The rectangles are symmetric in a width of 790: the centre leaves 145 on both sides, and the
  // side pages leave 20. Left ends at 420 and right begins at 370, so they overlap behind the
  // centre. All four share the vertical middle at 100.
  EXPECT_EQ(banner.View()->HomeRect(FancyBannerView::kCentre), QRect(145, 0, 500, 200));
  EXPECT_EQ(banner.View()->HomeRect(FancyBannerView::kLeft), QRect(20, 20, 400, 160));
  EXPECT_EQ(banner.View()->HomeRect(FancyBannerView::kRight), QRect(370, 20, 400, 160));
  EXPECT_EQ(banner.View()->HomeRect(FancyBannerView::kBack), QRect(145, 40, 500, 120));
}

// With n pages and current page c, the labels hold c - 1, c, c + 1 and c + 2, all modulo n. Five
// pages after four turns give 3, 4, 0, 1. With three pages the left and back labels hold the same
// page, as in 1, 2, 0, 1.
TEST(FancyBanner, NeighboursWrapAroundTheCurrentPage) {
  struct Case {
    int pages;
    int turns;
    std::vector<int> shown;  // left, centre, right, back
  };
  const Case cases[] = {
      {5, 0, {4, 0, 1, 2}}, {5, 3, {2, 3, 4, 0}}, {5, 4, {3, 4, 0, 1}},
      {5, 5, {4, 0, 1, 2}}, {3, 2, {1, 2, 0, 1}}, {4, 1, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    FancyBanner banner;
    FillPages(banner, c.pages);
    for (int i = 0; i < c.turns; ++i) {
      banner.TurnOnce();
    }
    EXPECT_EQ(Shown(banner), c.shown) << c.pages << " pages, " << c.turns << " turns";
    EXPECT_EQ(banner.View()->Page(FancyBannerView::kCentre)->cursor().shape(),
              Qt::PointingHandCursor);
  }
}

TEST(FancyBanner, ClicksOnTheSidesTurnAndOnTheMiddleReportTheIndex) {
  FancyBanner banner;
  FillPages(banner, 4);
  QSignalSpy clicked(&banner, &FancyBanner::SignalCurrentIndexClicked);
  Click(banner.View()->Page(FancyBannerView::kRight));
  EXPECT_EQ(banner.CurrentIndex(), 1);
  Click(banner.View()->Page(FancyBannerView::kLeft));
  // One click returns from page 1 to 0, and this second one wraps from 0 to the last page, 3.
  Click(banner.View()->Page(FancyBannerView::kLeft));
  EXPECT_EQ(banner.CurrentIndex(), 3);
  EXPECT_EQ(Dots(banner), (std::vector<bool>{false, false, false, true}));
  EXPECT_TRUE(clicked.isEmpty());
  Click(banner.View()->Page(FancyBannerView::kCentre));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 3);
  // The back label is inert: a press on it neither turns the banner nor reports an index.
  Click(banner.View()->Page(FancyBannerView::kBack));
  EXPECT_EQ(banner.CurrentIndex(), 3);
  EXPECT_EQ(clicked.count(), 1);
}

// No events are processed between the clicks, so the first slide can't have finished. The second
// click must still count, taking the index to 2 rather than being dropped.
TEST(FancyBanner, AClickDuringASlideSlidesOnFromWhereTheLabelsAre) {
  FancyBanner banner;
  FillPages(banner, 4);
  Click(banner.View()->Page(FancyBannerView::kRight));
  EXPECT_EQ(banner.View()->Group()->state(), QAbstractAnimation::Running);
  Click(banner.View()->Page(FancyBannerView::kRight));
  EXPECT_EQ(banner.View()->Group()->state(), QAbstractAnimation::Running);
  EXPECT_EQ(banner.CurrentIndex(), 2);
}

// Fewer than three pages: the switching part alone, as the banner itself
// always starts with three.
struct LooseSwitching {
  // Gives the view and the dot row a parent widget, the place the banner would otherwise fill. The
  // owner is still needed, because clicks are reported through its signal.
  explicit LooseSwitching(FancyBanner* owner) : d(owner) {
    d.view_->setParent(&holder);
    holder.setLayout(d.dot_row_);
  }
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (auto role : {FancyBannerView::kLeft, FancyBannerView::kCentre, FancyBannerView::kRight,
                      FancyBannerView::kBack}) {
      const QPixmap picture = d.view_->Page(role)->pixmap(Qt::ReturnByValue);
      // Tells page 0 from anything else, which is enough for the one or two pages used here.
      shown.push_back(picture.isNull()
                          ? -1
                          : (picture.toImage().pixelColor(1, 1) == kBannerColours[0] ? 0 : 1));
    }
    return shown;
  }
  // Declared before d, so it is destroyed after it; the view and layout it has adopted are still
  // there while d is torn down.
  QWidget holder;
  FancyBannerPrivate d;
};

TEST(FancyBannerSwitching, OneOrTwoPagesShowWhatThereIs) {
  FancyBanner owner;
  QSignalSpy clicked(&owner, &FancyBanner::SignalCurrentIndexClicked);
  LooseSwitching one(&owner);
  one.d.AddPage(Picture(0));
  // With a single page every neighbour index wraps to 0, so all four labels show it. Turning then
  // leaves the index at 0, and a switch by 0 still reports the click.
  EXPECT_EQ(one.Shown(), (std::vector<int>{0, 0, 0, 0}));
  one.d.SlotTimeOut();
  one.d.SlotSwitchPage(1);
  one.d.SlotSwitchPage(-1);
  EXPECT_EQ(one.d.current_, 0);
  one.d.SlotSwitchPage(0);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);

  LooseSwitching two(&owner);
  two.d.AddPage(Picture(0));
  two.d.AddPage(Picture(1));
  // Two pages alternate: left and right both hold the other page, and back, two steps on, is the
  // current one again.
  EXPECT_EQ(two.Shown(), (std::vector<int>{1, 0, 1, 0}));
  two.d.SlotTimeOut();
  EXPECT_EQ(two.Shown(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_TRUE(two.d.dots_[1]->IsSelected());
  EXPECT_FALSE(two.d.dots_[0]->IsSelected());
}

TEST(FancyBanner, HoveredDotsPickTheirPage) {
  FancyBanner banner;
  FillPages(banner, 5);
  Hover(banner.Dot(2));
  EXPECT_EQ(banner.CurrentIndex(), 2);
  EXPECT_EQ(Dots(banner), (std::vector<bool>{false, false, true, false, false}));
  // Entering the dot of the current page must leave the banner where it is.
  Hover(banner.Dot(2));
  EXPECT_EQ(banner.CurrentIndex(), 2);
  Hover(banner.Dot(3));
  EXPECT_EQ(Shown(banner), (std::vector<int>{2, 3, 4, 0}));
}

// The accepted range is 500 to 10000 ms with both ends included. A value outside it, such as 499
// or 10001, keeps the default of 5000 and also ignores the request to start the timer.
TEST(FancyBanner, IntervalsOutsideTheirRangeChangeNothing) {
  struct Case {
    int ms;
    bool start;
    int interval;
    bool active;
  };
  const Case cases[] = {
      {499, true, 5000, false},   {10001, true, 5000, false}, {500, false, 500, false},
      {10000, true, 10000, true}, {800, true, 800, true},
  };
  for (const Case& c : cases) {
    FancyBanner banner;
    banner.SetInterval(c.ms, c.start);
    EXPECT_EQ(banner.Interval(), c.interval) << c.ms;
    EXPECT_EQ(banner.IsTimerActive(), c.active) << c.ms;
  }
}

TEST(FancyBanner, TheMousePausesTheTimerAndLeavingRestartsIt) {
  FancyBanner banner;
  banner.StartTimer();
  EXPECT_TRUE(banner.IsTimerActive());
  Hover(&banner);
  EXPECT_FALSE(banner.IsTimerActive());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&banner, &leave);
  EXPECT_TRUE(banner.IsTimerActive());
}

TEST(FancyBanner, SetPageOutsideThePagesIsIgnored) {
  FancyBanner banner;
  banner.SetPage(0, Picture(4));
  EXPECT_EQ(PageOn(banner, FancyBannerView::kCentre), 4);
  banner.SetPage(3, Picture(1));
  banner.SetPage(-1, Picture(1));
  // The 4 is the colour given to page 0, not a page index. With three pages, 3 is the first index
  // past the end, and neither it nor -1 may touch a label.
  EXPECT_EQ(Shown(banner), (std::vector<int>{-1, 4, -1, -1}));
}

}  // namespace
