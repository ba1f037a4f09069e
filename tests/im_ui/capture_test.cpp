/*
 * Drives the capture overlay, its toolbar and a whole capture session with synthetic input over a
 * 400 x 300 picture used as the desktop, and compares the result with the same cut taken from that
 * picture. The fixture opens an overlay whose grab function returns the fake desktop, attaches
 * spies to its complete and cancel signals, and sends events straight to the widget, so state can
 * be checked on the next line. Confirming or cancelling ends an overlay, so cases that end one
 * open a new one first. Deletions posted on the way are flushed by hand before a test checks that
 * the widgets are gone.
 */
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "im/ui/capture/capture_icons_form.h"
#include "im/ui/capture/capture_screen.h"
#include "im/ui/capture/capture_session.h"
#include "im/ui/capture/capture_toolbar_position.h"

namespace {

constexpr QSize kFakeScreen(400, 300);

// Every pixel of the fake screen has a colour of its own, so a picture cut from
// the wrong place or of the wrong size never compares equal.
QImage FakeScreenImage(const QSize& size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      // Red and green hold the low bytes of x and y, which repeat after 256 pixels, so blue
      // carries the higher bits: x in its upper half, y in its lower. Pixel (300, 260) becomes red
      // 44, green 4, blue 17, while (44, 4) has blue 0. Colours stay unique up to 4096 pixels each
      // way, which also covers the double-size picture.
      image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)));
    }
  }
  return image;
}

// The function keeps its own copies of the picture and the geometry, so it may be called after the
// arguments are gone.
CaptureDesktopGrab FakeGrab(const QPixmap& picture, const QRect& geometry) {
  return [picture, geometry] { return CaptureDesktop{picture, geometry}; };
}

// Delivery is synchronous and bypasses the window system, so neither the real pointer nor the
// stacking of windows matters. A release reports no button as still held; a press or a move
// reports the given one, and a move with Qt::NoButton is plain hovering.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void SendKey(QWidget* widget, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class CaptureTest : public ::testing::Test {
protected:
  // The picture must exist before Open copies it into a pixmap; members are initialised before the
  // constructor's body runs, which ensures that.
  CaptureTest() : image_(FakeScreenImage(kFakeScreen)) { Open(QPixmap::fromImage(image_)); }
  ~CaptureTest() override {
    // Null when the test has already closed and flushed the overlay, and deleting null does
    // nothing.
    delete overlay_;
    FlushDeletes();
  }

  void Open(const QPixmap& picture) {
    delete overlay_;
    overlay_ = new CaptureScreen(nullptr, FakeGrab(picture, QRect(QPoint(0, 0), kFakeScreen)));
    toolbar_ = overlay_->Toolbar();
    // New spies for every overlay make the counts start at zero, so a test that opens several
    // never adds up their signals. They are attached before the overlay is shown and can take
    // input.
    completed_ =
        std::make_unique<QSignalSpy>(overlay_.data(), &CaptureScreen::SignalCompleteCature);
    cancelled_ = std::make_unique<QSignalSpy>(overlay_.data(), &CaptureScreen::SignalCancel);
    overlay_->show();
  }

  // Runs the deletions queued by deleteLater right away; without this a closed widget would still
  // exist when the test looks at its pointer.
  static void FlushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The pointer passes through the midpoint, so a selection is updated more than once in a drag
  // and has to be computed from the press point each time. Dragging from (100, 100) to (150, 140)
  // moves to (125, 120) first.
  void Drag(const QPoint& from, const QPoint& to) {
    SendMouse(overlay_, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(overlay_, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(overlay_, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(overlay_, QEvent::MouseButtonRelease, to, Qt::LeftButton);
  }

  QRect Selected() const { return overlay_->Selection().Rect(); }

  // Returns a null image unless the signal came exactly once, so a missing or a repeated signal
  // fails the comparison with a real cut. The conversion is needed because QImage counts pictures
  // of different formats as unequal even when their pixels match.
  QImage Emitted() const {
    return completed_->count() == 1
               ? completed_->at(0).at(0).value<QPixmap>().toImage().convertToFormat(
                     QImage::Format_RGB32)
               : QImage();
  }

  QImage image_;
  // These become null when Qt destroys the widgets, which is how the tests see that closing the
  // overlay also deleted it and its toolbar.
  QPointer<CaptureScreen> overlay_;
  QPointer<CaptureIconsForm> toolbar_;
  std::unique_ptr<QSignalSpy> completed_;
  std::unique_ptr<QSignalSpy> cancelled_;
};

struct SelectCase {
  const char* name;
  QPoint press;
  QPoint release;
  QRect expected;
};

TEST_F(CaptureTest, DraggedRegionIsNormalisedClippedAndCutFromTheScreen) {
  // Width and height are the differences between press and release, so the release point itself
  // lies outside: x from 10 to 110 gives 100 columns. A difference of zero still yields one pixel.
  // Points beyond the screen are clipped to it: from (350, 250) only 400 - 350 = 50 columns and
  // 300 - 250 = 50 rows remain, and a drag from (20, 30) to negative coordinates ends at (0, 0)
  // with size 20 x 30.
  const SelectCase cases[] = {
      {"forward drag", {10, 20}, {110, 80}, {10, 20, 100, 60}},
      {"backward drag gives the same rectangle", {110, 80}, {10, 20}, {10, 20, 100, 60}},
      {"click without drag is one pixel", {30, 40}, {30, 40}, {30, 40, 1, 1}},
      {"vertical line is one pixel wide", {5, 5}, {5, 50}, {5, 5, 1, 45}},
      {"past the bottom-right edge", {350, 250}, {900, 700}, {350, 250, 50, 50}},
      {"past the top-left edge", {20, 30}, {-50, -40}, {0, 0, 20, 30}},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(QPixmap::fromImage(image_));
    Drag(c.press, c.release);
    EXPECT_EQ(Selected(), c.expected);
    QTest::mouseClick(toolbar_->ConfirmButton(), Qt::LeftButton);
    EXPECT_EQ(completed_->count(), 1);
    EXPECT_EQ(cancelled_->count(), 0);
    EXPECT_EQ(Emitted(), image_.copy(c.expected));
    FlushDeletes();
    EXPECT_TRUE(overlay_.isNull());
    EXPECT_TRUE(toolbar_.isNull());
  }
}

TEST_F(CaptureTest, HighDensityScreenGivesTheSelectionsDevicePixels) {
  const QImage dense = FakeScreenImage(kFakeScreen * 2);
  QPixmap picture = QPixmap::fromImage(dense);
  // With ratio 2 the 800 x 600 picture covers the same 400 x 300 logical screen. The mouse works
  // in logical units while the cut is made in device pixels, so the selection (10, 20, 100, 60)
  // must come out as (20, 40, 200, 120).
  picture.setDevicePixelRatio(2);
  Open(picture);
  Drag({10, 20}, {110, 80});
  SendKey(overlay_, Qt::Key_Return);
  EXPECT_EQ(Emitted(), dense.copy(20, 40, 200, 120));
}

TEST_F(CaptureTest, PaintDimsTheScreenOutsideTheSelectionOnly) {
  Drag({100, 100}, {200, 150});
  const QImage painted = overlay_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The selection spans 100 to 200 by 100 to 150, so this point is its centre, well away from
  // anything drawn along the border.
  EXPECT_EQ(painted.pixel(150, 125), image_.pixel(150, 125));
  EXPECT_NE(painted.pixel(50, 50), image_.pixel(50, 50));
  // Being different is not enough, the outside must be darker. The original pixel there is (50,
  // 50, 0), whose grey value is 42, so the painted one has to fall below that.
  EXPECT_LT(qGray(painted.pixel(50, 50)), qGray(image_.pixel(50, 50)));
}

struct MoveCase {
  const char* name;
  QPoint to;
  QRect expected;
};

TEST_F(CaptureTest, DraggingInsideMovesTheSelectionAndStopsAtTheEdges) {
  // The selection is grabbed at (120, 120) and shifts by the pointer's travel: (170, 150) is 50
  // right and 30 down, which takes (100, 100) to (150, 130). The size never changes at an edge, so
  // the furthest corner is 400 - 50 = 350 by 300 - 40 = 260. Each axis stops by itself: in the
  // last case x is held at 350 while y keeps its 100.
  const MoveCase cases[] = {
      {"within the screen", {170, 150}, {150, 130, 50, 40}},
      {"against the top-left", {-500, -500}, {0, 0, 50, 40}},
      {"against the bottom-right", {1000, 1000}, {350, 260, 50, 40}},
      {"against the right only", {1000, 120}, {350, 100, 50, 40}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(QPixmap::fromImage(image_));
    // The first drag creates the selection. The second begins inside it and clear of the handles,
    // so it moves the selection and does not resize it.
    Drag({100, 100}, {150, 140});
    Drag({120, 120}, c.to);
    EXPECT_EQ(overlay_->Selection().State(), kCaptureMoved);
    EXPECT_EQ(Selected(), c.expected);
    // Qt reports the keypad's Enter as a key of its own, separate from Return, so both need to
    // confirm.
    SendKey(overlay_, Qt::Key_Enter);
    EXPECT_EQ(Emitted(), image_.copy(c.expected));
  }
}

TEST_F(CaptureTest, PressToMoveOrResizeLeavesTheSelectionWhereItIsUntilThePointerMoves) {
  Drag({100, 100}, {150, 140});
  // The points are the body, the top-left handle and the bottom-right handle. A press must only
  // record where the travel starts; if it snapped an edge to the pointer, the rectangle would
  // already differ here.
  for (const QPoint& press : {QPoint(120, 120), QPoint(100, 100), QPoint(149, 139)}) {
    SendMouse(overlay_, QEvent::MouseButtonPress, press, Qt::LeftButton);
    EXPECT_EQ(Selected(), QRect(100, 100, 50, 40));
    SendMouse(overlay_, QEvent::MouseButtonRelease, press, Qt::LeftButton);
  }
}

TEST_F(CaptureTest, PressOutsideTheSelectionChangesNothing) {
  Drag({100, 100}, {150, 140});
  // Once a selection exists, a drag that starts outside it neither replaces it nor begins a second
  // one.
  Drag({300, 20}, {350, 60});
  EXPECT_EQ(overlay_->Selection().State(), kCaptureSelected);
  EXPECT_EQ(Selected(), QRect(100, 100, 50, 40));
}

struct ResizeCase {
  const char* name;
  QPoint handle;
  QPoint to;
  QRect expected;
  Qt::CursorShape cursor;
};

// The selection (100, 100, 50 x 40) has its corners at 100/149 and 100/139 and
// its edge middles at x 124 and y 119; a handle's edges follow the pointer's travel.
TEST_F(CaptureTest, DraggingAHandleResizesAndTheOtherEdgesStay) {
  // Travel, not position, moves an edge: from (149, 139) to (199, 179) adds 50 and 40, giving 100
  // x 80. In the flip, the left edge goes to 170 and the top to 160, past the fixed right edge 150
  // and bottom 140, so the result is normalised to (150, 140, 20, 20). Edge handles ignore the
  // other axis, so pulling the right edge to (179, 0) keeps the height 40. The bottom edge pulled
  // to 900 stops at the screen's 300, which leaves 200 rows.
  const ResizeCase cases[] = {
      {"bottom-right", {149, 139}, {199, 179}, {100, 100, 100, 80}, Qt::SizeFDiagCursor},
      {"top-left", {100, 100}, {80, 90}, {80, 90, 70, 50}, Qt::SizeFDiagCursor},
      {"top-left past bottom-right flips",
       {100, 100},
       {170, 160},
       {150, 140, 20, 20},
       Qt::SizeFDiagCursor},
      {"top-right", {149, 100}, {159, 90}, {100, 90, 60, 50}, Qt::SizeBDiagCursor},
      {"bottom-left", {100, 139}, {90, 149}, {90, 100, 60, 50}, Qt::SizeBDiagCursor},
      {"left edge", {100, 119}, {130, 119}, {130, 100, 20, 40}, Qt::SizeHorCursor},
      {"right edge", {149, 119}, {179, 0}, {100, 100, 80, 40}, Qt::SizeHorCursor},
      {"top edge", {124, 100}, {10, 60}, {100, 60, 50, 80}, Qt::SizeVerCursor},
      {"bottom edge off the screen", {124, 139}, {0, 900}, {100, 100, 50, 200}, Qt::SizeVerCursor},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(QPixmap::fromImage(image_));
    Drag({100, 100}, {150, 140});
    SendMouse(overlay_, QEvent::MouseButtonPress, c.handle, Qt::LeftButton);
    EXPECT_EQ(overlay_->Selection().State(), kCaptureResizing);
    EXPECT_EQ(overlay_->cursor().shape(), c.cursor);
    SendMouse(overlay_, QEvent::MouseMove, c.to, Qt::LeftButton);
    // The cursor keeps the shape of the grabbed handle during the drag, even when the pointer ends
    // far from the handle or the rectangle has flipped.
    EXPECT_EQ(overlay_->cursor().shape(), c.cursor);
    SendMouse(overlay_, QEvent::MouseButtonRelease, c.to, Qt::LeftButton);
    EXPECT_EQ(overlay_->Selection().State(), kCaptureResized);
    // Painting again must not change a finished resize.
    overlay_->grab();
    overlay_->grab();
    EXPECT_EQ(Selected(), c.expected);
    SendKey(overlay_, Qt::Key_Return);
    EXPECT_EQ(Emitted(), image_.copy(c.expected));
  }
}

TEST_F(CaptureTest, CursorFollowsTheHandlesAndTheSelection) {
  Drag({100, 100}, {150, 140});
  // Some points lie one or two pixels off the exact handle, such as (151, 141) beside the corner
  // (149, 139), and must still count as that handle. Handles win over the body, and a point
  // outside both gets the ordinary arrow.
  const std::pair<QPoint, Qt::CursorShape> cases[] = {
      {{100, 100}, Qt::SizeFDiagCursor}, {{151, 141}, Qt::SizeFDiagCursor},
      {{149, 100}, Qt::SizeBDiagCursor}, {{98, 139}, Qt::SizeBDiagCursor},
      {{100, 119}, Qt::SizeHorCursor},   {{149, 121}, Qt::SizeHorCursor},
      {{124, 100}, Qt::SizeVerCursor},   {{124, 141}, Qt::SizeVerCursor},
      {{120, 120}, Qt::SizeAllCursor},   {{300, 250}, Qt::ArrowCursor},
  };
  for (const auto& [point, shape] : cases) {
    SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
    SendMouse(overlay_, QEvent::MouseMove, point, Qt::NoButton);
    EXPECT_EQ(overlay_->cursor().shape(), shape);
  }
}

TEST_F(CaptureTest, EveryCancelClosesWithoutAPicture) {
  using Cancel = std::function<void(CaptureScreen*, CaptureIconsForm*)>;
  const std::pair<const char*, Cancel> cases[] = {
      {"escape",
       [](CaptureScreen* overlay, CaptureIconsForm*) { SendKey(overlay, Qt::Key_Escape); }},
      {"right click",
       [](CaptureScreen* overlay, CaptureIconsForm*) {
         SendMouse(overlay, QEvent::MouseButtonPress, {120, 120}, Qt::RightButton);
       }},
      {"toolbar cancel",
       [](CaptureScreen*, CaptureIconsForm* toolbar) {
         QTest::mouseClick(toolbar->CloseButton(), Qt::LeftButton);
       }},
  };
  for (const auto& [name, cancel] : cases) {
    SCOPED_TRACE(name);
    Open(QPixmap::fromImage(image_));
    Drag({100, 100}, {150, 140});
    // Without this check the later test for a hidden toolbar would also pass if the toolbar had
    // never appeared.
    ASSERT_TRUE(toolbar_->isVisible());
    cancel(overlay_, toolbar_);
    EXPECT_EQ(completed_->count(), 0);
    // Only the toolbar's button emits the cancel signal. Escape and a right press close the
    // overlay without it, so code that must learn of every ending cannot rely on this signal
    // alone.
    EXPECT_EQ(cancelled_->count(), std::string(name) == "toolbar cancel" ? 1 : 0);
    // The toolbar disappears at once, before the posted deletion runs.
    EXPECT_FALSE(toolbar_->isVisible());
    FlushDeletes();
    EXPECT_TRUE(overlay_.isNull());
    EXPECT_TRUE(toolbar_.isNull());
  }
}

// Confirming with nothing selected still completes, with a null pixmap, so whoever receives the
// picture has to expect one.
TEST_F(CaptureTest, ReturnBeforeASelectionGivesAnEmptyPicture) {
  SendKey(overlay_, Qt::Key_Return);
  ASSERT_EQ(completed_->count(), 1);
  EXPECT_TRUE(completed_->at(0).at(0).value<QPixmap>().isNull());
}

TEST_F(CaptureTest, ToolbarAppearsWithTheFirstPressAndFollowsTheSelection) {
  EXPECT_FALSE(toolbar_->isVisible());
  SendMouse(overlay_, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
  EXPECT_TRUE(toolbar_->isVisible());
  SendMouse(overlay_, QEvent::MouseMove, {300, 200}, Qt::LeftButton);
  const QRect screen(QPoint(0, 0), kFakeScreen);
  EXPECT_EQ(toolbar_->pos(), CaptureToolbarPosition(QRect(100, 100, 200, 100), screen));
  // No move precedes this release, so the release itself has to update the rectangle: its height
  // grows from 100 to 180 and the toolbar must follow.
  SendMouse(overlay_, QEvent::MouseButtonRelease, {300, 280}, Qt::LeftButton);
  EXPECT_EQ(toolbar_->pos(), CaptureToolbarPosition(QRect(100, 100, 200, 180), screen));
}

// The bar on its own only emits signals. Hiding it is left to the overlay, so a second click on
// the same button reports again.
TEST(CaptureToolbarTest, EachButtonReportsOnceAndTheBarStays) {
  CaptureIconsForm toolbar;
  toolbar.show();
  EXPECT_EQ(toolbar.size(), kCaptureToolbarSize);
  QSignalSpy confirms(&toolbar, &CaptureIconsForm::SignalConfirm);
  QSignalSpy closes(&toolbar, &CaptureIconsForm::SignalClose);
  QTest::mouseClick(toolbar.ConfirmButton(), Qt::LeftButton);
  QTest::mouseClick(toolbar.CloseButton(), Qt::LeftButton);
  QTest::mouseClick(toolbar.CloseButton(), Qt::LeftButton);
  EXPECT_EQ(confirms.count(), 1);
  EXPECT_EQ(closes.count(), 2);
  EXPECT_TRUE(toolbar.isVisible());
  for (QLabel* caption : toolbar.findChildren<QLabel*>()) {
    EXPECT_FALSE(caption->text().startsWith("COMMON_")) << caption->text().toStdString();
  }
}

struct PlaceCase {
  const char* name;
  QRect screen;
  QRect selection;
};

TEST(CaptureToolbarPositionTest, ToolbarStaysOnTheScreenNearEveryEdge) {
  const QRect full(0, 0, 1920, 1080);
  // This screen starts at y 1080, so a placement that measures from zero instead of from the
  // screen's own corner leaves it and fails.
  const QRect lower(0, 1080, 1920, 1080);
  const PlaceCase cases[] = {
      {"middle", full, {800, 400, 200, 150}},
      {"left edge", full, {0, 400, 100, 100}},
      {"right edge", full, {1820, 400, 100, 100}},
      {"top edge", full, {800, 0, 100, 20}},
      {"bottom edge", full, {800, 1000, 100, 80}},
      {"top-left corner", full, {0, 0, 10, 10}},
      {"top-right corner", full, {1900, 0, 20, 20}},
      {"bottom-left corner", full, {0, 1060, 20, 20}},
      {"bottom-right corner", full, {1900, 1060, 20, 20}},
      {"whole screen", full, {0, 0, 1920, 1080}},
      {"one pixel", full, {960, 540, 1, 1}},
      {"second screen, top-left corner", lower, {0, 1080, 40, 30}},
      {"second screen, bottom-right corner", lower, {1880, 2120, 40, 40}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect placed(CaptureToolbarPosition(c.selection, c.screen), kCaptureToolbarSize);
    EXPECT_TRUE(c.screen.contains(placed)) << placed.x() << "," << placed.y();
  }
}

// The first selection has x4 = 800 + 200 - 4 = 996 and y4 = 400 + 150 - 4 = 546, and the toolbar
// fits below it at (824, 556).
TEST(CaptureToolbarPositionTest, PrefersBelowThenBesideThenInside) {
  const QRect screen(0, 0, 1920, 1080);
  // The bottom-right handle square's corner of each selection is (x4, y4).
  EXPECT_EQ(CaptureToolbarPosition({800, 400, 200, 150}, screen), QPoint(996 - 172, 546 + 10));
  // Below would start at 1076 + 10 = 1086, past the screen's 1080 rows, so the toolbar goes to the
  // right of the selection at (906, 998).
  EXPECT_EQ(CaptureToolbarPosition({800, 1000, 100, 80}, screen), QPoint(896 + 10, 1076 - 78));
  // There is no room below, and beside would start at 1926, past the width of 1920, so the toolbar
  // lands inside the selection at (1734, 988).
  EXPECT_EQ(CaptureToolbarPosition({1000, 900, 920, 180}, screen),
            QPoint(1916 - 172 - 10, 1076 - 78 - 10));
  // Below would start at 96 - 172 = -76, off the left side, so beside is chosen; its top, 46 - 78
  // = -32, is then held at 0.
  EXPECT_EQ(CaptureToolbarPosition({0, 0, 100, 50}, screen), QPoint(96 + 10, 0));
}

// A caller of a capture session hears exactly once how it ended, whichever way.
TEST(CaptureSessionTest, EveryWayOutEndsTheSessionOnce) {
  using End = std::function<void(CaptureScreen*)>;
  const std::pair<const char*, End> cases[] = {
      {"confirm", [](CaptureScreen* overlay) { SendKey(overlay, Qt::Key_Return); }},
      {"escape", [](CaptureScreen* overlay) { SendKey(overlay, Qt::Key_Escape); }},
      {"right click",
       [](CaptureScreen* overlay) {
         SendMouse(overlay, QEvent::MouseButtonPress, {120, 120}, Qt::RightButton);
       }},
      {"toolbar cancel",
       [](CaptureScreen* overlay) {
         QTest::mouseClick(overlay->Toolbar()->CloseButton(), Qt::LeftButton);
       }},
      {"destroyed from outside", [](CaptureScreen* overlay) { delete overlay; }},
  };
  const QImage screen = FakeScreenImage(kFakeScreen);
  for (const auto& [name, end] : cases) {
    SCOPED_TRACE(name);
    std::vector<QSize> captured;
    int cancelled = 0;
    // Both callbacks refer to variables of this loop pass, so the session has to be over before
    // the pass ends.
    StartCaptureSession([&](const QPixmap& picture) { captured.push_back(picture.size()); },
                        [&] { ++cancelled; },
                        FakeGrab(QPixmap::fromImage(screen), QRect(QPoint(0, 0), kFakeScreen)));
    QPointer<CaptureScreen> overlay;
    // The overlay is looked up among the application's top-level windows; the visibility check
    // skips any that is not on show.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<CaptureScreen*>(widget); found && found->isVisible()) {
        overlay = found;
      }
    }
    ASSERT_FALSE(overlay.isNull());
    SendMouse(overlay, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    SendMouse(overlay, QEvent::MouseMove, {150, 140}, Qt::LeftButton);
    SendMouse(overlay, QEvent::MouseButtonRelease, {150, 140}, Qt::LeftButton);
    end(overlay);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay.isNull());
    // Each ending leads to exactly one callback. Escape closes the overlay without its cancel
    // signal and the toolbar's button emits it before the overlay goes, yet both must count as one
    // cancellation.
    const bool confirmed = std::string(name) == "confirm";
    EXPECT_EQ(captured, confirmed ? std::vector<QSize>{QSize(50, 40)} : std::vector<QSize>{});
    EXPECT_EQ(cancelled, confirmed ? 0 : 1);
  }
}

}  // namespace
