// Times a 40-page PDF of its own turned into upload pictures (JPEG at quality
// 60, one pixel per point) by the deck converter's own steps: its MuPDF page
// renderer, then the upload file of each page. The reference is a plain loop
// over MuPDF's C API that hands each page's pixels to QImage and saves the JPEG.
// Every picture of both is checked: its size and the page's own mark.
#include <mupdf/fitz.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/spread.h"
#include "courseware/pdf_page_renderer.h"
#include "courseware/transform_ppt.h"
#include "tests/courseware_files/test_pdf.h"

namespace {

constexpr int kPages = 40;
constexpr int kQuality = 60;

bool Converter(const QString& pdf, const QString& folder) {
  const std::u16string out = (folder + "/").toStdU16String();
  int count = 0;
  std::atomic<bool> cancel(false);
  PdfPageRenderer renderer;
  if (!renderer.RenderPages(
          pdf.toStdU16String(), out, "office_page_", &count, 0, [](double) {}, 45, cancel)) {
    return false;
  }
  for (int n = 1; n <= count; ++n) {
    const std::u16string page = out + u"office_page_" + QString::number(n).toStdU16String();
    if (!MakeUploadFile(page + u".jpg", page + u".jpeg")) {
      return false;
    }
  }
  return count == kPages;
}

bool Direct(const QString& pdf, const QString& folder) {
  fz_context* context = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  bool ok = true;
  fz_document* document = nullptr;
  fz_var(document);
  fz_try(context) {
    fz_register_document_handlers(context);
    document = fz_open_document(context, pdf.toLocal8Bit().constData());
    const int count = fz_count_pages(context, document);
    for (int i = 0; i < count && ok; ++i) {
      fz_pixmap* pixmap = fz_new_pixmap_from_page_number(context, document, i, fz_identity,
                                                         fz_device_rgb(context), 0);
      const QImage image(fz_pixmap_samples(context, pixmap), fz_pixmap_width(context, pixmap),
                         fz_pixmap_height(context, pixmap), fz_pixmap_stride(context, pixmap),
                         QImage::Format_RGB888);
      ok = image.save(folder + QString("/page_%1.jpeg").arg(i + 1), "JPEG", kQuality);
      fz_drop_pixmap(context, pixmap);
    }
  }
  fz_always(context) { fz_drop_document(context, document); }
  fz_catch(context) { ok = false; }
  fz_drop_context(context);
  return ok;
}

int CheckPictures(const QString& folder, const QString& pattern) {
  int bad = 0;
  for (int n = 1; n <= kPages; ++n) {
    const QImage page(folder + "/" + pattern.arg(n));
    const bool fine = !page.isNull() && std::abs(page.width() - 595) <= 1 &&
                      std::abs(page.height() - 842) <= 1 &&
                      TestPdfPageNumber(page) == std::min(n, 14);
    bad += fine ? 0 : 1;
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int repeats = ShortRun(argc, argv) ? 1 : Option(argc, argv, "--repeats", 5);
  QTemporaryDir dir;
  const QString pdf = WriteTestPdf(dir.filePath("deck.pdf"), kPages);
  std::printf("%d-page A4 PDF, pages to JPEG at quality %d, 1 pixel per point\n", kPages, kQuality);
  std::vector<double> ours, direct;
  int bad = 0;
  for (int r = 0; r < repeats; ++r) {
    const QString mine = dir.filePath(QString("mine_%1").arg(r));
    const QString plain = dir.filePath(QString("plain_%1").arg(r));
    QDir().mkpath(mine);
    QDir().mkpath(plain);
    bool ok = true;
    // Alternating which goes first, so that neither always finds the caches warm.
    if (r % 2 == 1) {
      direct.push_back(TimeMs([&] { ok = Direct(pdf, plain) && ok; }));
    }
    ours.push_back(TimeMs([&] { ok = Converter(pdf, mine) && ok; }));
    if (r % 2 == 0) {
      direct.push_back(TimeMs([&] { ok = Direct(pdf, plain) && ok; }));
    }
    bad += (ok ? 0 : 1) + CheckPictures(mine, "office_page_%1.jpeg") +
           CheckPictures(plain, "page_%1.jpeg");
  }
  const Spread a = SpreadOf(ours);
  const Spread b = SpreadOf(direct);
  std::printf("  converter %8.1f ms  direct %8.1f ms  ratio %.3f (converter min %.1f max %.1f)\n",
              a.median, b.median, a.median / b.median, a.min, a.max);
  std::printf("  check: %d bad pictures of %d\n", bad, 2 * kPages * repeats);
  return bad == 0 ? 0 : 1;
}
