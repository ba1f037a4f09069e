// Times a page's road for a 4000 x 3000 JPEG page picture: decode, shrink once
// to fit 1920 x 1080 (saved as a JPEG copy) on the helper thread and compose it
// turned a quarter on a 1280 x 960 page; then a turn of the shown picture. The
// reference does the same steps with QImageReader, QImage::scaled, QImage::save
// and QPainter, reading the reduced copy again for the turn.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/spread.h"
#include "foundation/base_thread_manager.h"
#include "lesson/board/ui/paint_image.h"

namespace {

constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 960;

QImage Picture() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      row[x] = qRgb(x * 255 / 4000, y * 255 / 3000, (x ^ y) & 0xff);
    }
  }
  return image;
}

QImage Compose(const QImage& picture, int rotation) {
  QImage canvas(kPageWidth, kPageHeight, QImage::Format_ARGB32);
  canvas.fill(0xffffffff);
  const QImage turned =
      rotation == 0 ? picture
                    : picture.transformed(QTransform().rotate(rotation), Qt::FastTransformation);
  const QImage fitted = turned.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&canvas);
  painter.drawImage(0, 0, fitted);
  return canvas;
}

// The first road by hand.
QImage DirectFirst(const QString& path, const QString& copy) {
  QImageReader reader(path);
  const QImage picture = reader.read();
  const QImage reduced = picture.scaled(1920, 1080, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  reduced.save(copy, "JPEG", 80);
  return Compose(reduced, 90);
}

QImage DirectAgain(const QString& copy, int rotation) {
  return Compose(QImageReader(copy).read(), rotation);
}

// Sets the picture and returns once the page composed it.
void ShowPicture(PaintImage& page, const QString& path) {
  page.ReadCanvas();
  page.SlotSetBackImage(path.toStdU16String());
  while (!page.IsBackgroundChanged()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

BoardParams PageParams() {
  BoardParams params;
  params.width = kPageWidth;
  params.height = kPageHeight;
  return params;
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& floor) {
  const Spread a = SpreadOf(ours);
  const Spread b = SpreadOf(floor);
  // On a busy machine the ratio of the fastest runs is the steadier figure.
  std::printf("  %-34s page %8.1f ms  direct %8.1f ms  ratio %.3f (median), %.3f (min)\n", what,
              a.median, b.median, a.median / b.median, a.min / b.min);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BaseThreadManager threads;
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  const int repeats = Option(argc, argv, "--repeats", 7);
  QTemporaryDir dir;
  const QString source = dir.filePath("source.jpeg");
  if (!Picture().save(source, "JPEG", 90)) {
    std::fprintf(stderr, "could not write the picture\n");
    return 1;
  }
  std::printf("4000 x 3000 JPEG (%lld bytes) on a %d x %d page, turned 90 degrees\n",
              static_cast<long long>(QFile(source).size()), kPageWidth, kPageHeight);
  std::vector<double> first, first_ref, again, again_ref;
  for (int r = 0; r < repeats; ++r) {
    const QString path = dir.filePath(QString("pic_%1").arg(r));
    QFile::copy(source, path);
    PaintImage page(PageParams(), nullptr);
    page.SetRotation(90);
    page.SetActive(true);
    const QString ref_copy = dir.filePath(QString("ref_%1_new.jpeg").arg(r));
    // Alternating which goes first, so that neither always finds the caches warm.
    if (r % 2 == 1) {
      first_ref.push_back(TimeMs([&] { DirectFirst(path, ref_copy); }));
    }
    first.push_back(TimeMs([&] { ShowPicture(page, path); }));
    if (r % 2 == 0) {
      first_ref.push_back(TimeMs([&] { DirectFirst(path, ref_copy); }));
    }
    const QString copy = QString::fromStdU16String(page.LocalPath());
    if (r == 0) {
      const QImage mine = page.Canvas();
      const QImage direct = DirectFirst(path, dir.filePath("check.jpeg"));
      std::printf("  check: reduced copy %s, %dx%d; canvas %s the direct one\n",
                  copy.endsWith("pic_0_new.jpeg") ? "named right" : "MISNAMED",
                  QImage(copy).width(), QImage(copy).height(),
                  mine == direct.convertToFormat(mine.format()) ? "equals" : "DIFFERS from");
    }
    const int turn = r % 2 == 0 ? 180 : 0;
    if (r % 2 == 0) {
      again.push_back(TimeMs([&] { page.SetRotation(turn); }));
      again_ref.push_back(TimeMs([&] { DirectAgain(ref_copy, turn); }));
    } else {
      again_ref.push_back(TimeMs([&] { DirectAgain(ref_copy, turn); }));
      again.push_back(TimeMs([&] { page.SetRotation(turn); }));
    }
  }
  Report("first show (decode, shrink, save)", first, first_ref);
  Report("turn (page: shown picture)", again, again_ref);
  return 0;
}
