/*
 * Renders each page of a PDF to a numbered JPEG with MuPDF. RenderPages closes what an earlier run
 * left, opens a new context and the document, then calls RenderPage for pages 1 to count,
 * reporting progress and checking for cancellation between pages. The context, stream and document
 * are shared by these methods and released by Close, which an early failure leaves to the next run
 * or the destructor. MuPDF errors are caught in each method and become a false result.
 */
#include "courseware/pdf_page_renderer.h"

#include <mupdf/fitz.h>

#include <QImage>

#include "foundation/log_line.h"
#include "foundation/path_util.h"

namespace {

// 256 shifted by 20 is 268435456 bytes, the limit of MuPDF's cache of decoded resources.
constexpr size_t kStoreBytes = 256u << 20;
constexpr int kAntiAliasLevel = 8;
// Pages are written in their upload form at once: a second encoding would
// cost more than the rendering.
constexpr int kJpegQuality = 60;

}  // namespace

PdfPageRenderer::~PdfPageRenderer() { Close(); }

void PdfPageRenderer::Close() {
  if (context_ == nullptr) {
    return;
  }
  // The document and stream need the context to be dropped, so the context goes last. Either may
  // still be null after a failed open, which MuPDF's drop calls accept.
  fz_drop_document(context_, document_);
  fz_drop_stream(context_, stream_);
  document_ = nullptr;
  stream_ = nullptr;
  fz_drop_context(context_);
  context_ = nullptr;
}

bool PdfPageRenderer::RenderPages(const std::u16string& file, const std::u16string& folder,
                                  const std::string& prefix, int* page_count, double start,
                                  const Progress& progress, double end,
                                  const std::atomic<bool>& cancel) {
  Close();
  context_ = fz_new_context(nullptr, nullptr, kStoreBytes);
  if (context_ == nullptr) {
    return false;
  }
  // Failures reach the program log below; MuPDF's own lines would go to stderr.
  fz_set_warning_callback(
      context_, [](void*, const char*) {}, nullptr);
  fz_set_error_callback(
      context_, [](void*, const char*) {}, nullptr);
  // Both strings are built outside fz_try, because a MuPDF error leaves the block by a long jump
  // that runs no destructors.
  const std::string native_file = NativePath(file);
  // Numbers are appended, not formatted in: the folder may hold a "%".
  const std::string head = NativePath(folder) + prefix;
  bool opened = false;
  fz_var(opened);
  fz_try(context_) {
    fz_register_document_handlers(context_);
    fz_set_aa_level(context_, kAntiAliasLevel);
    progress(start + 2);
    stream_ = fz_open_file(context_, native_file.c_str());
    document_ = fz_open_document_with_stream(context_, ".pdf", stream_);
    progress(start + 5);
    // A document that needs a password counts as not opened, and page_count is then left
    // untouched.
    opened = document_ != nullptr && !fz_needs_password(context_, document_);
    if (opened) {
      *page_count = fz_count_pages(context_, document_);
    }
  }
  fz_catch(context_) {
    LOG_LINE(LV_ERR, u"open pdf failed: {0}").AppendString(fz_caught_message(context_));
    opened = false;
  }
  if (!opened) {
    return false;
  }
  const int count = *page_count;
  // Opening takes the first 5 units and the pages share the rest evenly. With start 0, end 100 and
  // 19 pages, step is 95 / 19 = 5, so page 1 reports 10 and page 19 reports 100. An empty document
  // avoids the division by zero.
  const double step = count > 0 ? (end - (start + 5)) / count : 0;
  double value = start + 5;
  for (int number = 1; number <= count; ++number) {
    if (cancel.load()) {
      break;
    }
    if (!RenderPage(number, head + std::to_string(number) + ".jpg")) {
      return false;
    }
    value += step;
    progress(value);
  }
  Close();
  progress(end);
  // Cancelling gives false even when it comes after the last page; pages already written stay in
  // the folder.
  return !cancel.load();
}

bool PdfPageRenderer::RenderPage(int number, const std::string& path) {
  fz_page* page = nullptr;
  fz_pixmap* pixmap = nullptr;
  // fz_var keeps the values set inside fz_try valid after an error, so a loaded page is still
  // dropped when its rendering fails.
  fz_var(page);
  fz_var(pixmap);
  fz_try(context_) {
    // MuPDF counts pages from 0, while the file names count from 1.
    page = fz_load_page(context_, document_, number - 1);
    // The identity matrix gives one pixel per point, so a page of 960 by 540 points becomes 960 by
    // 540 pixels. The final 0 leaves out alpha, which gives the three bytes per pixel that
    // Format_RGB888 expects.
    pixmap = fz_new_pixmap_from_page(context_, page, fz_identity, fz_device_rgb(context_), 0);
  }
  fz_catch(context_) {
    LOG_LINE(LV_ERR, u"render pdf page {0} failed: {1}")
        .AppendInt64(number)
        .AppendString(fz_caught_message(context_));
  }
  bool ok = false;
  if (pixmap != nullptr) {
    // The image borrows the pixmap's samples without copying, so the pixmap may be dropped only
    // after the save.
    const QImage image(fz_pixmap_samples(context_, pixmap), fz_pixmap_width(context_, pixmap),
                       fz_pixmap_height(context_, pixmap), fz_pixmap_stride(context_, pixmap),
                       QImage::Format_RGB888);
    ok = image.save(QString::fromLocal8Bit(path.c_str()), "JPEG", kJpegQuality);
  }
  fz_drop_pixmap(context_, pixmap);
  fz_drop_page(context_, page);
  fz_flush_warnings(context_);
  return ok;
}
