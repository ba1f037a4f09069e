// Times the stroke layer of a 1280 x 960 drawing page holding 1k, 10k and 100k
// strokes of 20 points, pen only and with every tenth stroke an eraser, against one
// QPainter drawing the same polylines and eraser circles into an ARGB32 image:
// - undo (goal: under 16 ms at 10k strokes, under 50 ms at 100k), against QPainter
//   drawing again only the undone stroke's area from the strokes that reach it;
// - returning to the page (same goal), beside the full redraw it once took;
// - resize and clean with its restoring undo, which change every stroke, against a
//   full QPainter redraw;
// - the live frame (one new segment added and painted) and the end of a stroke,
//   which draws that stroke's area again.
// The page's image must equal QPainter's after loading and after the undos, else the
// run fails. "--count N" runs one count, "--repeats N" sets the rounds; "--short"
// runs 1k strokes once (CI).
#include <QApplication>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/spread.h"
#include "lesson/board/ui/paint_widget.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int kPoints = 20;
constexpr int kLiveFrames = 300;

struct Stroke {
  bool eraser = false;
  std::vector<QPoint> points;
  QPoint least;  // the points' extent
  QPoint most;
};

std::vector<Stroke> MakeStrokes(int count, bool with_eraser) {
  std::vector<Stroke> strokes(count);
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  for (int k = 0; k < count; ++k) {
    Stroke& stroke = strokes[k];
    stroke.eraser = with_eraser && k % 10 == 9;
    QPoint at(100 + next(kWidth - 200), 100 + next(kHeight - 200));
    stroke.least = stroke.most = at;
    for (int i = 0; i < kPoints; ++i) {
      stroke.points.push_back(at);
      stroke.least = QPoint(std::min(stroke.least.x(), at.x()), std::min(stroke.least.y(), at.y()));
      stroke.most = QPoint(std::max(stroke.most.x(), at.x()), std::max(stroke.most.y(), at.y()));
      at += QPoint(1 + next(5), next(9) - 4);
    }
  }
  return strokes;
}

DrawOpInfo Record(int type, QPoint at) {
  DrawOpInfo op;
  op.type = type;
  op.x = (at.x() + 0.5) / kWidth;
  op.y = (at.y() + 0.5) / kHeight;
  return op;
}

void Load(PaintWidget& page, const std::vector<Stroke>& strokes) {
  DrawOpList ops;
  for (const Stroke& stroke : strokes) {
    const int down = stroke.eraser ? 7 : 1;
    ops.push_back(Record(down, stroke.points.front()));
    for (int i = 1; i < kPoints; ++i) {
      ops.push_back(Record(down + 1, stroke.points[i]));
    }
    ops.push_back(Record(down + 2, stroke.points.back()));
    if (ops.size() > 100000) {
      page.ApplyDrawOps(PaintWidget::kTeacher, ops, false);
      ops.clear();
    }
  }
  page.ApplyDrawOps(PaintWidget::kTeacher, ops, true);
}

// The floor: the same strokes drawn straight with QPainter, as the page draws them,
// into image (cleared first) within area.
void Draw(const std::vector<Stroke>& strokes, size_t count, QImage* image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
    std::fill(row + area.left(), row + area.right() + 1, 0x00ffffffu);
  }
  QPainter painter(image);
  if (area != image->rect()) {
    painter.setClipRect(area);
  }
  const QSize size = image->size();
  const double sx = static_cast<double>(size.width()) / kWidth;
  const double sy = static_cast<double>(size.height()) / kHeight;
  const int radius = std::max(1, static_cast<int>(size.height() * 0.05));
  const QColor clear(255, 255, 255, 0);
  for (size_t k = 0; k < count; ++k) {
    const Stroke& stroke = strokes[k];
    const int pad = stroke.eraser ? radius + 5 : 5;
    const QRect reach(QPoint(static_cast<int>(stroke.least.x() * sx) - pad,
                             static_cast<int>(stroke.least.y() * sy) - pad),
                      QPoint(static_cast<int>(std::ceil(stroke.most.x() * sx)) + pad,
                             static_cast<int>(std::ceil(stroke.most.y() * sy)) + pad));
    if (!reach.intersects(area)) {
      continue;
    }
    QPolygonF line;
    for (const QPoint& p : stroke.points) {
      line.append(QPointF(p.x() * sx, p.y() * sy));
    }
    if (!stroke.eraser) {
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(line);
      continue;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(clear, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(clear);
    auto circle = [&](QPointF c) {
      painter.drawEllipse(QRect(static_cast<int>(c.x() - radius), static_cast<int>(c.y() - radius),
                                2 * radius, 2 * radius));
    };
    for (int i = 1; i < line.size(); ++i) {
      const double d = QLineF(line[i - 1], line[i]).length();
      const double step = radius / d;
      circle(line[i - 1]);
      for (double t = step; t < 1; t += step) {
        circle(line[i] * (1 - t) + line[i - 1] * t);
      }
      circle(line[i]);
    }
  }
}

QImage Reference(const std::vector<Stroke>& strokes, size_t count, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  Draw(strokes, count, &image, image.rect());
  return image;
}

// Where a stroke can paint on the page, as the page reckons it.
QRect ReachOf(const Stroke& stroke) {
  const int pad = stroke.eraser ? kHeight / 20 + 5 : 5;
  return QRect(stroke.least - QPoint(pad, pad), stroke.most + QPoint(pad, pad));
}

int Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) {
    return -1;
  }
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      count += ra[x] != rb[x] ? 1 : 0;
    }
  }
  return count;
}

void Report(const char* what, std::vector<double> ours, std::vector<double> floor) {
  const Spread a = SpreadOf(ours);
  const Spread b = SpreadOf(floor);
  // On a busy machine the ratio of the fastest runs is the steadier figure.
  std::printf(
      "    %-11s page %9.2f ms (max %8.2f)  QPainter %9.2f ms  ratio %.3f (median), %.3f "
      "(min)\n",
      what, a.median, a.max, b.median, a.median / b.median, a.min / b.min);
}

bool Checked(const char* when, const QImage& page, const QImage& reference) {
  const int differing = Differing(page, reference);
  std::printf("    check %s: %d pixels differ from QPainter's image%s\n", when, differing,
              differing == 0 ? "" : ": FAILED");
  return differing == 0;
}

// Whether the page drew what QPainter draws; a page that draws wrongly fails the run.
bool Run(int count, bool with_eraser, int repeats) {
  const std::vector<Stroke> strokes = MakeStrokes(count, with_eraser);
  BoardParams params;
  params.width = kWidth;
  params.height = kHeight;
  params.drawingEnabled = true;
  PaintWidget page(params, nullptr);
  page.SetActive(true);
  Load(page, strokes);
  std::printf("%d strokes of %d points, %s\n", count, kPoints,
              with_eraser ? "pen and eraser" : "pen");
  QImage floor = Reference(strokes, strokes.size(), {kWidth, kHeight});
  if (!Checked("after loading", page.StrokeImage(), floor)) {
    return false;
  }
  std::vector<double> back, full, resize, resize_ref, undo, undo_ref;
  for (int r = 0; r < repeats; ++r) {
    page.SetActive(false);
    back.push_back(TimeMs([&] { page.SetActive(true); }));
    full.push_back(TimeMs([&] { Reference(strokes, strokes.size(), {kWidth, kHeight}); }));
    resize.push_back(TimeMs([&] { page.ResizeLayer(kWidth + 40, kHeight + 30); }));
    resize_ref.push_back(TimeMs([&] {
      Reference(strokes, strokes.size(), {kWidth + 40, kHeight + 30});
    }));
    page.ResizeLayer(kWidth, kHeight);
  }
  // Each undo removes the newest stroke; QPainter draws its area again from the rest.
  const int undos = 4 * repeats;
  for (int r = 0; r < undos; ++r) {
    const size_t left = strokes.size() - r - 1;
    undo.push_back(
        TimeMs([&] { page.ApplyDrawOps(PaintWidget::kTeacher, {Record(4, {})}, true); }));
    undo_ref.push_back(TimeMs([&] { Draw(strokes, left, &floor, ReachOf(strokes[left])); }));
  }
  Report("return", back, full);
  Report("resize", resize, resize_ref);
  Report("undo", undo, undo_ref);
  const bool undone = Checked("after the undos", page.StrokeImage(),
                              Reference(strokes, strokes.size() - undos, {kWidth, kHeight})) &&
                      Checked("of QPainter's undos", floor,
                              Reference(strokes, strokes.size() - undos, {kWidth, kHeight}));
  // The live frame: one new segment of a stroke being drawn, added and painted.
  QImage screen(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> live;
  page.PenDown(20, 20);
  for (int i = 1; i <= kLiveFrames; ++i) {
    live.push_back(TimeMs([&] {
      page.PenMove(20 + i * 4 % 1200, 20 + i / 300);
      page.render(&screen, page.LastDirtyRect().topLeft(), QRegion(page.LastDirtyRect()));
    }));
  }
  page.PenUp(20, 21);
  const Spread frame = SpreadOf(live);
  std::printf("    live frame          median %.3f ms  p99 %.3f ms  max %.3f ms\n", frame.median,
              Percentile(live, 99), frame.max);
  // A stroke's end draws its area again from the strokes beneath it.
  std::vector<double> ends;
  for (int r = 0; r < 4 * repeats; ++r) {
    const Stroke& stroke = strokes[strokes.size() / 2 + r];
    page.PenDown(stroke.points[0].x(), stroke.points[0].y());
    for (const QPoint& at : stroke.points) {
      page.PenMove(at.x(), at.y());
    }
    ends.push_back(TimeMs([&] { page.PenUp(stroke.points.back().x(), stroke.points.back().y()); }));
  }
  PrintSpread("stroke end", SpreadOf(ends), "ms");
  std::vector<double> clean;
  for (int r = 0; r < repeats; ++r) {
    clean.push_back(TimeMs([&] {
      page.ApplyDrawOps(PaintWidget::kTeacher, {Record(5, {})}, true);
      page.ApplyDrawOps(PaintWidget::kTeacher, {Record(4, {})}, true);  // restores them all
    }));
  }
  Report("clean+undo", clean, full);
  return undone;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool short_run = HasFlag(argc, argv, "--short");
  const int repeats = short_run ? 1 : Option(argc, argv, "--repeats", 3);
  const int only = short_run ? 1000 : Option(argc, argv, "--count", 0);
  bool drawn_right = true;
  for (bool with_eraser : {false, true}) {
    for (int count : {1000, 10000, 100000}) {
      if (only == 0 || only == count) {
        drawn_right = Run(count, with_eraser, repeats) && drawn_right;
      }
    }
  }
  return drawn_right ? 0 : 1;
}
