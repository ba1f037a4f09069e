// Strokes on drawing pages: where they land, what the mouse emits, the two
// layers' undo and clean, resizing and peer records that must not become pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPainter>

#include "board_pixels.h"
#include "lesson/board/draw_unit_erase.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"

namespace {

// Sets only the size and the drawing switch; the other parameters keep their defaults. A test that
// needs a page closed to the mouse turns drawing off afterwards.
BoardParams Params(int width, int height) {
  BoardParams params;
  params.width = width;
  params.height = height;
  params.drawingEnabled = true;
  return params;
}

// Fixture whose pages report what they emit into one shared list. Records of two pages made in one
// test would be mixed there; gtest builds a new fixture for each test, so the list starts out
// empty.
class DrawBoardTest : public ::testing::Test {
protected:
  // The callback captures this, so a page must not outlive the fixture; the tests keep it in a
  // local unique_ptr, which goes first. SetActive(true) belongs here because a page that is not
  // active has a null stroke image, and the ink counts would find nothing.
  std::unique_ptr<DrawBoard> Page(int width = 400, int height = 300) {
    auto page = std::make_unique<DrawBoard>(Params(width, height), nullptr);
    page->SetDrawOpCallback([this](const DrawOpInfo& op) { emitted_.push_back(op); });
    page->SetActive(true);
    return page;
  }
  // Gives a reference to the layer's own image, not a copy, so it must not be used after the page
  // is destroyed.
  static const QImage& Strokes(DrawBoard& page) { return page.StrokeLayer()->StrokeImage(); }
  // Reduces the emitted records to their type codes, so a whole gesture compares with one vector.
  // The pen uses 1 for down, 2 for move and 3 for up, the eraser 7, 8 and 9; 4 is undo, 5 clean
  // and 6 a colour change.
  std::vector<int> EmittedTypes() const {
    std::vector<int> types;
    for (const DrawOpInfo& op : emitted_) {
      types.push_back(op.type);
    }
    return types;
  }

  std::vector<DrawOpInfo> emitted_;
};

// Records carry fractions of the page, not pixels. Line(0.25, 0.75, 0.5) therefore runs from x 50
// to 150 at y 75 on the 200 by 150 page, and from x 100 to 300 at y 150 on the 400 by 300 one.
TEST_F(DrawBoardTest, ReceivedStrokeLandsAtTheSameRelativePlaceOnAPageTwiceAsLarge) {
  auto small = Page(200, 150);
  auto large = Page(400, 300);
  for (DrawBoard* page : {small.get(), large.get()}) {
    page->ApplyStudentDrawOps(Line(0.25, 0.75, 0.5), true);
  }
  // Ink along the middle row between a quarter and three quarters, none elsewhere.
  EXPECT_GT(InkIn(Strokes(*small), QRect(52, 74, 96, 3)), 90);
  // The empty areas stop about five pixels short of the stroke, here at row 69 with the stroke at
  // row 75, which leaves room for the width of the pen and its smoothed edge.
  EXPECT_EQ(InkIn(Strokes(*small), QRect(0, 0, 200, 70)), 0);
  EXPECT_EQ(InkIn(Strokes(*small), QRect(0, 0, 45, 150)), 0);
  EXPECT_GT(InkIn(Strokes(*large), QRect(104, 149, 192, 3)), 190);
  EXPECT_EQ(InkIn(Strokes(*large), QRect(0, 0, 400, 145)), 0);
  EXPECT_EQ(InkIn(Strokes(*large), QRect(0, 0, 95, 300)), 0);
  EXPECT_EQ(InkIn(Strokes(*large), QRect(305, 0, 95, 300)), 0);
  // Twice as long on the large page.
  EXPECT_NEAR(InkIn(Strokes(*large), QRect(0, 140, 400, 20)),
              2 * InkIn(Strokes(*small), QRect(0, 65, 200, 20)), 12);
  // The student's pen is green.
  EXPECT_EQ(QColor(Strokes(*large).pixel(200, 150)).green(), 230);
}

TEST_F(DrawBoardTest, TapMarksNothingButEmitsDownAndUp) {
  auto page = Page();
  SendMouse(page->StrokeLayer(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton,
            Qt::LeftButton);
  SendMouse(page->StrokeLayer(), QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(InkIn(Strokes(*page)), 0);
  // ASSERT rather than EXPECT, since the lines below index emitted_ and would read past its end if
  // nothing had been emitted.
  ASSERT_EQ(EmittedTypes(), (std::vector<int>{1, 3}));
  EXPECT_DOUBLE_EQ(emitted_[0].x, 0.25);
  EXPECT_DOUBLE_EQ(emitted_[0].y, 100.0 / 300);
  // The down record carries no colour of its own; a change of colour travels as a separate record
  // of type 6.
  EXPECT_FALSE(emitted_[0].color.isValid());
}

TEST_F(DrawBoardTest, DragLeavingThePageEndsWhereItLeft) {
  auto page = Page();
  PaintWidget* layer = page->StrokeLayer();
  SendMouse(layer, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(layer, QEvent::MouseMove, {200, 20}, Qt::NoButton, Qt::LeftButton);
  // 399 is the last column of a page 400 wide, so this is the last move that still counts.
  SendMouse(layer, QEvent::MouseMove, {399, 20}, Qt::NoButton, Qt::LeftButton);
  SendMouse(layer, QEvent::MouseMove, {450, 20}, Qt::NoButton, Qt::LeftButton);  // outside: nothing
  // A plain Leave event has no position, so the stroke can only end at the last point kept from
  // the moves: the up record gets 399 / 400, not 450 / 400.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(layer, &leave);
  ASSERT_EQ(EmittedTypes(), (std::vector<int>{1, 2, 2, 3}));
  EXPECT_DOUBLE_EQ(emitted_.back().x, 399.0 / 400);
  EXPECT_DOUBLE_EQ(emitted_.back().y, 20.0 / 300);
  EXPECT_EQ(layer->EntryFlags(), std::vector<int>{PaintWidget::kTeacherUnit});
  EXPECT_GT(InkIn(Strokes(*page), QRect(12, 19, 380, 3)), 370);
  // A release after leaving ends nothing more.
  SendMouse(layer, QEvent::MouseButtonRelease, {450, 20}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(emitted_.size(), 4u);
}

TEST_F(DrawBoardTest, DisabledDrawingLeavesTheMouseAloneButNotTheDigitalPen) {
  auto page = Page();
  // The switch closes the mouse path only. PenDown, PenMove and PenUp take page pixels, reach the
  // same stroke layer and still emit their records.
  page->SetDrawingEnabled(false);
  SendMouse(page->StrokeLayer(), QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton,
            Qt::LeftButton);
  SendMouse(page->StrokeLayer(), QEvent::MouseMove, {200, 20}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(emitted_.empty());
  page->PenDown(10, 50);
  page->PenMove(200, 50);
  page->PenUp(200, 50);
  EXPECT_EQ(EmittedTypes(), (std::vector<int>{1, 2, 3}));
  EXPECT_GT(InkIn(Strokes(*page), QRect(12, 49, 180, 3)), 170);
}

TEST_F(DrawBoardTest, EraserRadiusIsAFifthOfATenthOfTheHeight) {
  auto page = Page(400, 300);
  page->ApplyTeacherDrawOps(Line(0.0, 0.99, 0.5), true);
  // The eraser goes straight down at x 200 from y 30 to y 270 and crosses the stroke at y 150, so
  // it must leave a gap around x 200 and ink on both sides of it.
  page->ApplyTeacherDrawOps({Op(7, 0.5, 0.1), Op(8, 0.5, 0.9), Op(9, 0.5, 0.9)}, true);
  const QImage& strokes = Strokes(*page);
  // Cleared within 15 pixels of the eraser's path, kept beyond 20.
  EXPECT_EQ(InkIn(strokes, QRect(187, 140, 26, 20)), 0);
  EXPECT_GT(InkIn(strokes, QRect(170, 149, 5, 3)), 0);
  EXPECT_GT(InkIn(strokes, QRect(225, 149, 5, 3)), 0);
  // The same path built by hand in pixels: 0.5 * 400 is 200, 0.1 * 300 is 30 and 0.9 * 300 is 270.
  // The radius comes out as a twentieth of the page's height, 300 / 20 = 15.
  DrawUnitErase unit(200, 30, QRect(0, 0, 400, 300));
  unit.AddPoint(200, 270);
  QImage image(400, 300, QImage::Format_ARGB32);
  // The radius is read after a render, as in the other eraser tests; the pixels of this image are
  // not looked at.
  unit.RenderTo(&image, false);
  EXPECT_EQ(unit.Radius(), 15);
}

TEST_F(DrawBoardTest, EraserOnATinyPageHasARadiusOfOneAndEnds) {
  auto page = Page(40, 10);
  page->ApplyTeacherDrawOps(Line(0.0, 0.99, 0.5), true);
  const int before = InkIn(Strokes(*page));
  // The eraser follows the stroke itself from end to end. A twentieth of a height of 10 would be
  // 0.5, but the radius does not fall below 1, so something is still erased. A render that never
  // got to the end of its path would hang the test here.
  page->ApplyTeacherDrawOps({Op(7, 0.0, 0.5), Op(8, 0.99, 0.5), Op(9, 0.99, 0.5)}, true);
  EXPECT_LT(InkIn(Strokes(*page)), before / 4);
  DrawUnitErase unit(0, 5, QRect(0, 0, 40, 10));
  unit.AddPoint(39, 5);
  QImage image(40, 10, QImage::Format_ARGB32);
  unit.RenderTo(&image, false);
  EXPECT_EQ(unit.Radius(), 1);
}

// A point given in whole pixels is stored as a fraction of the page; the eraser's
// circle around it must still sit at that pixel (123 / 960 * 960 is just below 123).
TEST_F(DrawBoardTest, EraserCircleSitsOnTheWholePixelItWasGiven) {
  const QRect area(0, 0, 1280, 960);
  DrawUnitErase unit(640, 123, area);
  unit.AddPoint(650, 123);
  QImage image(area.size(), QImage::Format_ARGB32);
  // Both images start opaque black, so the erased circles are the only places where they can
  // differ.
  image.fill(Qt::black);
  unit.RenderTo(&image, false);
  QImage expected(area.size(), QImage::Format_ARGB32);
  expected.fill(Qt::black);
  QPainter painter(&expected);
  // Clear makes covered pixels transparent whatever the brush colour, which is how an erased spot
  // looks in the unit's own render.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setPen(QPen(QColor(255, 255, 255, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(QColor(255, 255, 255, 0));
  // One circle of radius 960 / 20 = 48 for each point given. The first starts at row 123 - 48 =
  // 75; cutting 122.99 down to 122 would start it at row 74, and the exact comparison below would
  // fail.
  for (int x : {640, 650}) {
    painter.drawEllipse(QRect(x - 48, 123 - 48, 96, 96));
  }
  painter.end();
  EXPECT_EQ(unit.Radius(), 48);
  EXPECT_TRUE(image == expected);
}

// Each row: the records applied in turn (T teacher, S student: d draw, u undo,
// c clean) and the strokes visible after them, oldest first.
struct UndoCase {
  // Two characters for each step, the layer and then the action. The loop moves on by two, so a
  // string of odd length would run past its terminator.
  const char* steps;
  // Stroke numbers count from 0 over both layers, one digit each, which is enough for ten strokes.
  const char* visible;
};

class UndoCleanTest : public DrawBoardTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoCleanTest, LeavesTheExpectedStrokes) {
  auto page = Page();
  // Stroke n (counted over both layers) is drawn at its own height.
  int drawn = 0;
  const char* steps = GetParam().steps;
  for (const char* step = steps; *step != '\0'; step += 2) {
    const bool student = step[0] == 'S';
    DrawOpList ops;
    if (step[1] == 'd') {
      // Only drawing advances the counter, so stroke 0 lies at 0.1 of the height and stroke 1 at
      // 0.2, whatever undo or clean comes between them.
      ops = Line(0.1, 0.9, 0.1 + 0.1 * drawn++);
    } else {
      ops = {Op(step[1] == 'u' ? 4 : 5)};
    }
    student ? page->ApplyStudentDrawOps(ops, true) : page->ApplyTeacherDrawOps(ops, true);
  }
  std::string visible;
  for (int i = 0; i < drawn; ++i) {
    // Stroke 1 is looked for at 300 * 0.2 = row 60. Taking three rows makes up for a product that
    // lands just below a whole number and is cut down by the cast.
    const int row = static_cast<int>(300 * (0.1 + 0.1 * i));
    if (InkIn(Strokes(*page), QRect(50, row - 1, 300, 3)) > 0) {
      visible += static_cast<char>('0' + i);
    }
  }
  EXPECT_EQ(visible, GetParam().visible) << steps;
}

// An undo acts on its own layer: in SdTdSu the student's undo removes stroke 0 although the
// teacher's stroke 1 is newer. In the last row the student draws stroke 2 after her clean, so her
// undo takes back stroke 2 and the cleaned stroke 1 stays hidden.
INSTANTIATE_TEST_SUITE_P(
    Layers, UndoCleanTest,
    ::testing::Values(UndoCase{"TdTdTu", "0"}, UndoCase{"SdTdSu", "1"},
                      UndoCase{"TdSdSc", "0"},      // the student's clean hides only hers
                      UndoCase{"TdSdTc", ""},       // the teacher's clean hides both
                      UndoCase{"TdSdScSu", "01"},   // undo right after a clean restores
                      UndoCase{"TdSdTcTu", "01"},   //
                      UndoCase{"SdScSdScSu", "1"},  // a second clean loses the first's
                      UndoCase{"TdTcTdTcTu", "1"},  //
                      UndoCase{"SdScTu", ""},       // the teacher's undo leaves hers hidden
                      UndoCase{"TdSdScSdSu", "0"}));

TEST_F(DrawBoardTest, UndoWithNothingToUndoRendersIncrementally) {
  auto page = Page();
  page->ApplyTeacherDrawOps(Line(0.1, 0.9, 0.5), true);
  // The student has no strokes here, so her undo must neither reach for the teacher's stroke nor
  // cause a full render.
  page->ApplyStudentDrawOps({Op(4)}, true);
  EXPECT_TRUE(page->StrokeLayer()->LastDirtyRect().isEmpty());  // nothing drawn again
  EXPECT_GT(InkIn(Strokes(*page)), 0);
}

TEST_F(DrawBoardTest, ResizeBelowTwentyPixelsDoesNothing) {
  auto page = Page(400, 300);
  page->ApplyTeacherDrawOps(Line(0.0, 0.5, 0.5), true);
  // Both sides differ by 19 from the current size, which is ignored. Below, a difference of
  // exactly 20 on one side alone is enough to resize.
  page->ResizeBoard(419, 281);
  EXPECT_EQ(page->size(), QSize(400, 300));
  EXPECT_EQ(Strokes(*page).size(), QSize(400, 300));
  page->ResizeBoard(420, 300);
  EXPECT_EQ(page->size(), QSize(420, 300));
  EXPECT_EQ(Strokes(*page).size(), QSize(420, 300));
  EXPECT_EQ(page->PageSize(), QSize(420, 300));
  // The stroke is rendered again at the new width.
  EXPECT_GT(InkIn(Strokes(*page), QRect(200, 140, 20, 20)), 0);
  // At the new width the stroke ends at 0.5 * 420 = 210. An old image kept as it was would end at
  // 200 and fail the check before this one.
  EXPECT_EQ(InkIn(Strokes(*page), QRect(220, 0, 200, 300)), 0);
}

TEST_F(DrawBoardTest, ColourChangeAffectsTheNextStrokeOnly) {
  auto page = Page();
  page->ApplyTeacherDrawOps(Line(0.1, 0.9, 0.2), true);
  page->ApplyTeacherDrawOps({Op(6, 0, 0, QColor(255, 0, 0))}, true);
  page->ApplyTeacherDrawOps(Line(0.1, 0.9, 0.6), true);
  page->SetActive(false);
  // Hiding frees the stroke image, so showing the page again has to draw each stroke from its
  // stored record, where its colour must have been kept.
  page->SetActive(true);  // a full render keeps each stroke's own colour
  EXPECT_EQ(QColor(Strokes(*page).pixel(200, 60)).rgb(), QColor(0, 0, 0).rgb());
  EXPECT_EQ(QColor(Strokes(*page).pixel(200, 180)).rgb(), QColor(255, 0, 0).rgb());
}

TEST_F(DrawBoardTest, HiddenPageFreesItsStrokeImageAndKeepsItsStrokes) {
  auto page = Page();
  page->ApplyTeacherDrawOps(Line(0.1, 0.9, 0.5), true);
  page->SetActive(false);
  EXPECT_TRUE(Strokes(*page).isNull());
  page->ApplyStudentDrawOps(Line(0.1, 0.9, 0.2), true);  // arrives while hidden
  // The clean hides the stroke that has just arrived and the undo brings it back. Both would
  // redraw everything on a visible page, yet here they must not create an image.
  page->ApplyStudentDrawOps({Op(5), Op(4)}, true);       // clean and undo: full renders
  EXPECT_TRUE(Strokes(*page).isNull());
  page->SetActive(true);
  EXPECT_GT(InkIn(Strokes(*page), QRect(50, 149, 300, 3)), 290);
  EXPECT_GT(InkIn(Strokes(*page), QRect(50, 59, 300, 3)), 290);
}

TEST_F(DrawBoardTest, BoardImageIsThePictureWithTheStrokesAndClearsModified) {
  auto page = Page();
  page->ApplyTeacherDrawOps(Line(0.1, 0.9, 0.5), true);
  EXPECT_TRUE(page->IsModified());
  const QImage image = page->GetBoardImage();
  ASSERT_EQ(image.size(), QSize(400, 300));
  EXPECT_EQ(QColor(image.pixel(10, 10)).rgb(), QColor(Qt::white).rgb());
  EXPECT_LT(QColor(image.pixel(200, 150)).lightness(), 100);
  // GetBoardImage also resets the modified flag, so a caller who needs IsModified must ask before
  // taking the image.
  EXPECT_FALSE(page->IsModified());
}

TEST_F(DrawBoardTest, PeerNumbersOutsideThePageNeverBecomePixels) {
  auto page = Page();
  // NaN fails every ordered comparison, so a test for being below 0 or above 1 would let it
  // through. 1.0000001 is barely outside, but times 400 it rounds to column 400, one past the
  // last.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        1e300,
                        -5,
                        1.0000001};
  for (double value : bad) {
    // Each bad value is tried once as x and once as y, with every record type that carries a
    // position.
    for (int type : {1, 2, 3, 7, 8, 9}) {
      page->ApplyStudentDrawOps({Op(type, value, 0.5), Op(type, 0.5, value)}, true);
    }
  }
  EXPECT_EQ(InkIn(Strokes(*page)), 0);
  EXPECT_TRUE(page->StrokeLayer()->EntryFlags().empty());
  // Ups without a stroke and unknown types do nothing; a move alone starts a stroke.
  page->ApplyStudentDrawOps({Op(3, 0.5, 0.5), Op(9, 0.5, 0.5), Op(0), Op(10), Op(-1)}, true);
  EXPECT_TRUE(page->StrokeLayer()->EntryFlags().empty());
  page->ApplyStudentDrawOps({Op(2, 0.1, 0.5), Op(2, 0.9, 0.5), Op(3, 0.9, 0.5)}, true);
  EXPECT_EQ(page->StrokeLayer()->EntryFlags(), std::vector<int>{PaintWidget::kStudentUnit});
}

TEST_F(DrawBoardTest, HundredThousandRecordsApplyInOneRender) {
  auto page = Page(320, 240);
  DrawOpList ops;
  for (int i = 0; i < 100000; ++i) {
    const double t = (i % 1000) / 1000.0;
    // One down in each thousand records and no up at all, so the next down is what closes a
    // stroke. The fmod term keeps y between 0.5 and 0.55 while making it jump from point to point.
    ops.push_back(Op(i % 1000 == 0 ? 1 : 2, t, 0.5 + 0.05 * std::fmod(i * 0.618, 1.0)));
  }
  page->ApplyTeacherDrawOps(ops, true);
  EXPECT_EQ(page->StrokeLayer()->EntryFlags().size(), 99u);  // the 100th is still being drawn
  EXPECT_GT(InkIn(Strokes(*page)), 1000);
}

TEST_F(DrawBoardTest, PictureWithStrokesErasesStrokesNotThePicture) {
  auto page = Page(200, 100);
  // The picture is twice the page's size, so a stroke at half the height lies at y 50 on the page
  // but at y 100 in the full render.
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  const QString path = QDir::temp().filePath("vexa_board_picture.png");
  ASSERT_TRUE(picture.save(path));
  page->SlotSetBackImage(path.toStdU16String());
  page->ApplyTeacherDrawOps(Line(0.0, 0.99, 0.5), true);
  page->ApplyTeacherDrawOps({Op(7, 0.9, 0.1), Op(8, 0.9, 0.9), Op(9, 0.9, 0.9)}, true);
  const QImage full = page->RenderPictureWithStrokes();
  ASSERT_EQ(full.size(), QSize(400, 200));
  EXPECT_LT(QColor(full.pixel(100, 100)).lightness(), 100);
  EXPECT_EQ(QColor(full.pixel(360, 100)).rgb(), QColor(0, 0, 255).rgb());
  // Erasing on the picture itself would leave a transparent hole at x 0.9 * 400 = 360; the opaque
  // blue shows that only the stroke layer was cleared.
  EXPECT_EQ(qAlpha(full.pixel(360, 100)), 255);
  QFile::remove(path);
}

}  // namespace

namespace {

TEST(PenCursorTest, CursorsComeFromThePenTableAndSitOnThePoint) {
  BoardParams params;
  params.width = 400;
  params.height = 300;
  params.drawingEnabled = true;
  PaintWidget layer(params, nullptr);
  EXPECT_EQ(layer.CursorImage().size(), QSize(24, 24));  // black at first
  for (const char* pen : {"red", "blue", "green"}) {
    layer.SetPenImage(pen);
    EXPECT_EQ(layer.CursorImage().size(), QSize(24, 24)) << pen;
  }
  // The pen's bottom-left corner on the point.
  SendMouse(&layer, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
  // The cursor image is 24 high, so its top lies at 100 - 24 = 76 while its left edge stays at
  // 100.
  EXPECT_EQ(layer.CursorPos(), QPoint(100, 76));
  layer.SetDrawMode(PaintWidget::kEraserMode);
  EXPECT_EQ(layer.CursorPos(), QPoint(-1, -1));  // a new tool hides the cursor
  layer.SetPenImage("erase");
  EXPECT_EQ(layer.CursorImage().size(), QSize(30, 30));  // a tenth of the page's height
  SendMouse(&layer, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
  // The eraser's cursor is centred on the point instead, 100 - 30 / 2 = 85 both ways. Its 30
  // pixels are twice the eraser's radius of 15 on a page this high.
  EXPECT_EQ(layer.CursorPos(), QPoint(85, 85));
  layer.SetPenImage("purple");
  // A name without a pen clears the image rather than keeping the last one.
  EXPECT_TRUE(layer.CursorImage().isNull());
}

}  // namespace
