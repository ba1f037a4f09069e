// Times the stroke layer of a 1280 x 960 drawing page holding 1k, 10k and 100k
// strokes of 20 points, pen only and with every tenth stroke an eraser: full
// renders (activation, undo, resize, clean) against one QPainter drawing the same
// polylines and eraser circles into an ARGB32 image, and the live frame (one new
// segment added and painted) at each size.
#include <QApplication>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <chrono>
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
    for (int i = 0; i < kPoints; ++i) {
      stroke.points.push_back(at);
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

// The floor: the same strokes drawn straight with QPainter, as the page draws them.
QImage Reference(const std::vector<Stroke>& strokes, size_t count, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(0x00ffffff);
  QPainter painter(&image);
  const double sx = static_cast<double>(size.width()) / kWidth;
  const double sy = static_cast<double>(size.height()) / kHeight;
  const int radius = std::max(1, static_cast<int>(size.height() * 0.05));
  const QColor clear(255, 255, 255, 0);
  for (size_t k = 0; k < count; ++k) {
    const Stroke& stroke = strokes[k];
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
  return image;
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
  std::printf("    %-10s page %9.2f ms  QPainter %9.2f ms  ratio %.3f (median), %.3f (min)\n", what,
              a.median, b.median, a.median / b.median, a.min / b.min);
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
  const int differing =
      Differing(page.StrokeImage(), Reference(strokes, strokes.size(), {kWidth, kHeight}));
  std::printf("    check: %d pixels differ from QPainter's image%s\n", differing,
              differing == 0 ? "" : ": FAILED");
  if (differing != 0) {
    return false;
  }
  std::vector<double> activate, activate_ref, undo, undo_ref, resize, resize_ref, clean;
  for (int r = 0; r < repeats; ++r) {
    page.SetActive(false);
    activate.push_back(TimeMs([&] { page.SetActive(true); }));
    activate_ref.push_back(TimeMs([&] { Reference(strokes, strokes.size(), {kWidth, kHeight}); }));
    resize.push_back(TimeMs([&] { page.ResizeLayer(kWidth + 40, kHeight + 30); }));
    resize_ref.push_back(TimeMs([&] {
      Reference(strokes, strokes.size(), {kWidth + 40, kHeight + 30});
    }));
    page.ResizeLayer(kWidth, kHeight);
  }
  // Each undo removes the newest stroke and renders the rest in full.
  for (int r = 0; r < repeats; ++r) {
    undo.push_back(
        TimeMs([&] { page.ApplyDrawOps(PaintWidget::kTeacher, {Record(4, {})}, true); }));
    undo_ref.push_back(TimeMs([&] {
      Reference(strokes, strokes.size() - r - 1, {kWidth, kHeight});
    }));
  }
  Report("activation", activate, activate_ref);
  Report("resize", resize, resize_ref);
  Report("undo", undo, undo_ref);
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
  for (int r = 0; r < repeats; ++r) {
    clean.push_back(TimeMs([&] {
      page.ApplyDrawOps(PaintWidget::kTeacher, {Record(5, {})}, true);
      page.ApplyDrawOps(PaintWidget::kTeacher, {Record(4, {})}, true);  // restores them all
    }));
  }
  PrintSpread("clean + restoring undo", SpreadOf(clean), "ms");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repeats = Option(argc, argv, "--repeats", 3);
  const int only = Option(argc, argv, "--count", 0);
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
