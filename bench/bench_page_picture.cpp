// Times a page's road for a 4000 x 3000 JPEG page picture: decode, shrink once
// to fit 1920 x 1080 (saved as a JPEG copy) on the helper thread and compose it
// turned a quarter on a 1280 x 960 page; then a turn of the shown picture. The
// reference does the same steps with QImageReader, QImage::scaled, QImage::save
// and QPainter, and keeps its reduced picture for the turn as the page keeps its
// own. The run fails when the copy is misnamed or a canvas differs from the
// reference's. "--repeats N" sets the rounds, "--short" runs one (CI).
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

// The first road by hand; kept is the reduced picture, for the turn.
QImage DirectFirst(const QString& path, const QString& copy, QImage* kept) {
  QImageReader reader(path);
  const QImage picture = reader.read();
  *kept = picture.scaled(1920, 1080, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  kept->save(copy, "JPEG", 80);
  return Compose(*kept, 90);
}

bool Same(const QImage& page, const QImage& direct) {
  return page == direct.convertToFormat(page.format());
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
  // Fresh mappings' page faults had doubled one side's turns.
  KeepFreedMemory();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  BaseThreadManager threads;
  threads.StartThreads(TaskThreadBit(kThreadUiHelper));
  const int repeats = HasFlag(argc, argv, "--short") ? 1 : Option(argc, argv, "--repeats", 7);
  QTemporaryDir dir;
  const QString source = dir.filePath("source.jpeg");
  if (!Picture().save(source, "JPEG", 90)) {
    std::fprintf(stderr, "could not write the picture\n");
    return 1;
  }
  std::printf("4000 x 3000 JPEG (%lld bytes) on a %d x %d page, turned 90 degrees\n",
              static_cast<long long>(QFile(source).size()), kPageWidth, kPageHeight);
  std::vector<double> first, first_ref, again, again_ref;
  bool same = true;
  for (int r = 0; r < repeats; ++r) {
    const QString path = dir.filePath(QString("pic_%1").arg(r));
    QFile::copy(source, path);
    PaintImage page(PageParams(), nullptr);
    page.SetRotation(90);
    page.SetActive(true);
    const QString ref_copy = dir.filePath(QString("ref_%1_new.jpeg").arg(r));
    QImage kept;
    QImage direct;
    // Alternating which goes first, so that neither always finds the caches warm.
    if (r % 2 == 1) {
      first_ref.push_back(TimeMs([&] { direct = DirectFirst(path, ref_copy, &kept); }));
    }
    first.push_back(TimeMs([&] { ShowPicture(page, path); }));
    if (r % 2 == 0) {
      first_ref.push_back(TimeMs([&] { direct = DirectFirst(path, ref_copy, &kept); }));
    }
    if (r == 0) {
      const QString copy = QString::fromStdU16String(page.LocalPath());
      const bool named = copy.endsWith("pic_0_new.jpeg");
      const bool shown = Same(page.Canvas(), direct);
      std::printf("  check: reduced copy %s, %dx%d; canvas %s the direct one\n",
                  named ? "named right" : "MISNAMED", QImage(copy).width(), QImage(copy).height(),
                  shown ? "equals" : "DIFFERS from");
      same = named && shown;
    }
    const int turn = r % 2 == 0 ? 180 : 0;
    if (r % 2 == 0) {
      again.push_back(TimeMs([&] { page.SetRotation(turn); }));
      again_ref.push_back(TimeMs([&] { direct = Compose(kept, turn); }));
    } else {
      again_ref.push_back(TimeMs([&] { direct = Compose(kept, turn); }));
      again.push_back(TimeMs([&] { page.SetRotation(turn); }));
    }
    if (r == 0) {
      const bool turned = Same(page.Canvas(), direct);
      std::printf("  check: turned canvas %s the direct one\n", turned ? "equals" : "DIFFERS from");
      same = same && turned;
    }
  }
  Report("first show (decode, shrink, save)", first, first_ref);
  Report("turn (both: kept picture)", again, again_ref);
  if (!same) {
    std::printf("check failed\n");
  }
  return same ? 0 : 1;
}
