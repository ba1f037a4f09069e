// The stroke image is kept between renders and only what changed is drawn again.
// Whatever undo, clean, the eraser, the student's layer, strokes arriving in pieces,
// resizing or hiding did to it, it must hold the pixels of a full render.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board_pixels.h"
#include "lesson/board/draw_unit_erase.h"
#include "lesson/board/erase_cover.h"
#include "lesson/board/ui/paint_widget.h"

namespace {

constexpr int kRedrawWidth = 240;
constexpr int kRedrawHeight = 180;
constexpr int kWanderPoints = 12;

// Every visible stroke drawn afresh in order, as a full render draws them.
QImage FullRender(PaintWidget& layer) {
  QImage image(layer.StrokeImage().size(), QImage::Format_ARGB32);
  image.fill(0x00ffffff);
  layer.DrawVisibleUnits(&image);
  return image;
}

int PixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    return -1;
  }
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
  }
  return count;
}

// The nth stroke of a case: a wandering line of page fractions that crosses the others.
DrawOpList Wander(int n, int down) {
  uint32_t seed = 2654435761u * static_cast<uint32_t>(n + 1);
  auto next = [&seed](double low, double high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * ((seed >> 8) % 10000) / 10000.0;
  };
  double x = next(0.1, 0.6);
  double y = next(0.1, 0.9);
  DrawOpList ops{Op(down, x, y)};
  for (int i = 1; i < kWanderPoints; ++i) {
    x = std::min(0.99, x + next(0.0, 0.06));
    y = std::min(0.99, std::max(0.0, y + next(-0.05, 0.05)));
    ops.push_back(Op(down + 1, x, y));
  }
  ops.push_back(Op(down + 2, x, y));
  return ops;
}

DrawOpList Part(const DrawOpList& ops, bool first) {
  auto half = std::next(ops.begin(), static_cast<long>(ops.size() / 2));
  return first ? DrawOpList(ops.begin(), half) : DrawOpList(half, ops.end());
}

// One letter a step: T S pen strokes of the teacher and the student, E F their
// eraser strokes, u v their undos, c d their cleans; P a teacher stroke in two
// lists, Q a student stroke in two lists with a teacher stroke between; L a local
// stroke drawn with the pen, D one whose first press is dropped by a second; n a
// teacher stroke and m a teacher undo applied without repainting; r resizes the
// page (to another size and back in turn); h hides and shows it.
struct RedrawCase {
  const char* name;
  std::string steps;
  int width = kRedrawWidth;
  int height = kRedrawHeight;
};

std::string Repeated(const std::string& steps, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += steps;
  }
  return all;
}

class StrokeRedrawTest : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(StrokeRedrawTest, KeptImageEqualsAFullRender) {
  BoardParams params;
  params.width = GetParam().width;
  params.height = GetParam().height;
  params.drawingEnabled = true;
  PaintWidget layer(params, nullptr);
  layer.SetActive(true);
  const std::string& steps = GetParam().steps;
  int stroke = 0;
  bool large = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto teacher = PaintWidget::kTeacher;
    const auto student = PaintWidget::kStudent;
    bool settled = true;
    switch (steps[i]) {
      case 'T':
      case 'S':
      case 'E':
      case 'F': {
        const bool eraser = steps[i] == 'E' || steps[i] == 'F';
        const bool of_teacher = steps[i] == 'T' || steps[i] == 'E';
        layer.ApplyDrawOps(of_teacher ? teacher : student, Wander(stroke++, eraser ? 7 : 1), true);
        break;
      }
      case 'u':
      case 'v':
        layer.ApplyDrawOps(steps[i] == 'u' ? teacher : student, {Op(4)}, true);
        break;
      case 'c':
      case 'd':
        layer.ApplyDrawOps(steps[i] == 'c' ? teacher : student, {Op(5)}, true);
        break;
      case 'P': {
        const DrawOpList ops = Wander(stroke++, 1);
        layer.ApplyDrawOps(teacher, Part(ops, true), true);
        layer.ApplyDrawOps(teacher, Part(ops, false), true);
        break;
      }
      case 'Q': {
        const DrawOpList ops = Wander(stroke++, 1);
        layer.ApplyDrawOps(student, Part(ops, true), true);
        layer.ApplyDrawOps(teacher, Wander(stroke++, 1), true);
        layer.ApplyDrawOps(student, Part(ops, false), true);
        break;
      }
      case 'L':
      case 'D': {
        // Local strokes in page pixels; D presses again mid-stroke, which drops the first.
        const DrawOpList ops = Wander(stroke++, 1);
        for (int pass = steps[i] == 'D' ? 0 : 1; pass < 2; ++pass) {
          bool down = true;
          for (const DrawOpInfo& op : ops) {
            const int x = static_cast<int>(op.x * layer.width()) - pass * 20;
            const int y = static_cast<int>(op.y * layer.height());
            down ? layer.PenDown(x, y) : layer.PenMove(x, y);
            down = false;
          }
        }
        layer.PenUp(static_cast<int>(ops.back().x * layer.width()) - 20,
                    static_cast<int>(ops.back().y * layer.height()));
        break;
      }
      case 'n':
        layer.ApplyDrawOps(teacher, Wander(stroke++, 1), false);
        settled = false;
        break;
      case 'm':
        layer.ApplyDrawOps(teacher, {Op(4)}, false);
        settled = false;
        break;
      case 'r':
        large = !large;
        layer.ResizeLayer(params.width + (large ? 70 : 0), params.height + (large ? 40 : 0));
        break;
      case 'h':
        layer.SetActive(false);
        layer.SetActive(true);
        break;
      default:
        FAIL() << "no step " << steps[i];
    }
    if (settled) {
      ASSERT_EQ(PixelsApart(layer.StrokeImage(), FullRender(layer)), 0)
          << "after step " << i << " of " << steps;
    }
  }
  EXPECT_GT(InkIn(layer.StrokeImage()), 0) << "the case should end with ink on the page";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrokeRedrawTest,
    ::testing::Values(
        RedrawCase{"PenUndo", "TTTTTTuuuT"}, RedrawCase{"EraserUndo", "TTETTEuTuuETu"},
        RedrawCase{"UndoUnderAnEraser", "TTTEEuuuuT"}, RedrawCase{"StudentLayer", "TSTSFvuvuSvT"},
        RedrawCase{"TeacherCleanAndRestore", "TSESTcuTcuT"},
        RedrawCase{"StudentCleanAndRestore", "TSTSdvTSdSvdT"},
        RedrawCase{"StrokesInPieces", "TTEPuPuPT"}, RedrawCase{"LayersInterleaved", "TSEQvuQuT"},
        RedrawCase{"UnpaintedUndo", "TTnmTnnmmmTnvTndT"}, RedrawCase{"Resize", "TTErTuEurTuS"},
        RedrawCase{"HideAndShow", "TTEhTuhuT"}, RedrawCase{"LocalPen", "TTLSLuDTDuT"},
        RedrawCase{"Everything", "TSETSEPuvTcTudSQEuuTrTEuhvvFSnmTdcuvQrPuELhDTT"},
        // A narrow, tall page: wide erasers clear whole stretches, so the redraw of an
        // undo starts at the newest eraser that cleared each part of it.
        RedrawCase{"UnderManyErasers",
                   Repeated("TTSE", 60) + Repeated("u", 30) + "v" + Repeated("TE", 20) +
                       Repeated("uv", 10) + "rTuu",
                   120, 400}),
    [](const ::testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

TEST(StrokeRedrawAreaTest, UndoDrawsAgainOnlyWhereTheUndoneStrokeReached) {
  BoardParams params;
  params.width = kRedrawWidth;
  params.height = kRedrawHeight;
  PaintWidget layer(params, nullptr);
  layer.SetActive(true);
  layer.ApplyDrawOps(PaintWidget::kTeacher, Line(0.1, 0.9, 0.2), true);
  layer.ApplyDrawOps(PaintWidget::kTeacher, Line(0.4, 0.6, 0.8), true);
  layer.ApplyDrawOps(PaintWidget::kTeacher, {Op(4)}, true);
  // The undone stroke spans 48 x 0 pixels; with its pad of 5 that is 59 x 11.
  const QRect again = layer.LastDirtyRect();
  EXPECT_LE(again.width(), 60);
  EXPECT_LE(again.height(), 12);
  EXPECT_EQ(InkIn(layer.StrokeImage(), QRect(0, 100, kRedrawWidth, 80)), 0);
  EXPECT_GT(InkIn(layer.StrokeImage(), QRect(0, 30, kRedrawWidth, 10)), 0);
}

}  // namespace

namespace {

// Every pixel of an area that the cover counts as cleared by an eraser stroke is
// cleared when that stroke is drawn, at several page heights and so several radii.
TEST(EraseCoverTest, ClearedTilesAreWhollyClearedByTheEraser) {
  for (const QSize size : {QSize(200, 150), QSize(160, 420), QSize(330, 700), QSize(90, 960)}) {
    for (int n = 0; n < 6; ++n) {
      const QRect page(QPoint(0, 0), size);
      const DrawOpList ops = Wander(n, 7);
      DrawUnitErase eraser(static_cast<int>(ops.front().x * size.width()),
                           static_cast<int>(ops.front().y * size.height()), page);
      for (const DrawOpInfo& op : ops) {
        eraser.AddPoint(static_cast<int>(op.x * size.width()),
                        static_cast<int>(op.y * size.height()));
      }
      QImage image(size, QImage::Format_ARGB32);
      image.fill(Qt::black);
      eraser.RenderTo(&image, false);
      // An area whose tiles do not fit it evenly.
      const QRect area = page.adjusted(7, 5, -3, -1);
      EraseCover cover(area, size);
      cover.Add(eraser, 1);
      int claimed = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          if (!cover.Shows(QRect(x, y, 1, 1), 0)) {
            ++claimed;
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y << " of " << size.width()
                                                    << "x" << size.height() << " stroke " << n;
          }
        }
      }
      EXPECT_GT(claimed, 0) << size.width() << "x" << size.height() << " stroke " << n;
    }
  }
}

}  // namespace

namespace {

// Hidden pages with many strokes keep their images, the last three hidden only; a
// page shown again shows what it kept, brought up to date with what came meanwhile.
TEST(KeptStrokeImageTest, OnlyTheLastHiddenPagesWithManyStrokesKeepTheirImages) {
  BoardParams params;
  params.width = kRedrawWidth;
  params.height = kRedrawHeight;
  std::vector<std::unique_ptr<PaintWidget>> pages;
  for (int page = 0; page < 5; ++page) {
    pages.push_back(std::make_unique<PaintWidget>(params, nullptr));
    pages.back()->SetActive(true);
    DrawOpList ops;
    for (int n = 0; n < (page == 4 ? 199 : 200); ++n) {
      const DrawOpList stroke = Wander(n + page, n % 7 == 6 ? 7 : 1);
      ops.insert(ops.end(), stroke.begin(), stroke.end());
    }
    pages.back()->ApplyDrawOps(PaintWidget::kTeacher, ops, true);
  }
  const qint64 shown = pages[3]->StrokeImage().cacheKey();
  for (auto& page : pages) {
    page->SetActive(false);
  }
  EXPECT_TRUE(pages[0]->StrokeImage().isNull()) << "four pages were hidden after it";
  EXPECT_FALSE(pages[1]->StrokeImage().isNull());
  EXPECT_FALSE(pages[2]->StrokeImage().isNull());
  EXPECT_FALSE(pages[3]->StrokeImage().isNull());
  EXPECT_TRUE(pages[4]->StrokeImage().isNull()) << "199 strokes draw again quickly";

  pages[3]->SetActive(true);
  EXPECT_EQ(pages[3]->StrokeImage().cacheKey(), shown) << "drawn again";
  EXPECT_TRUE(pages[3]->LastDirtyRect().isEmpty());
  pages[3]->SetActive(false);

  // Strokes, an undo and a clean while hidden; then shown at its size and at another.
  pages[2]->ApplyDrawOps(PaintWidget::kStudent, Wander(500, 1), true);
  pages[2]->ApplyDrawOps(PaintWidget::kTeacher, {Op(4), Op(4)}, true);
  pages[2]->ApplyDrawOps(PaintWidget::kStudent, {Op(5)}, true);
  pages[2]->SetActive(true);
  EXPECT_FALSE(pages[2]->LastDirtyRect().isEmpty());
  EXPECT_EQ(PixelsApart(pages[2]->StrokeImage(), FullRender(*pages[2])), 0);
  pages[1]->ResizeLayer(kRedrawWidth + 40, kRedrawHeight + 30);
  EXPECT_TRUE(pages[1]->StrokeImage().isNull()) << "an image of the old size is no use";
  pages[1]->SetActive(true);
  EXPECT_EQ(pages[1]->StrokeImage().size(), QSize(kRedrawWidth + 40, kRedrawHeight + 30));
  EXPECT_EQ(PixelsApart(pages[1]->StrokeImage(), FullRender(*pages[1])), 0);
}

}  // namespace
