#pragma once

#include <atomic>
#include <functional>
#include <string>

struct fz_context;
struct fz_document;
struct fz_stream;

// Renders every page of a PDF file at one pixel per point (72 dpi, RGB on
// white) into "<prefix><n>.jpg" of a folder (JPEG at quality 60, the form
// pages are uploaded in), n from 1, through MuPDF.
class PdfPageRenderer {
public:
  using Progress = std::function<void(double)>;

  PdfPageRenderer() = default;
  PdfPageRenderer(const PdfPageRenderer&) = delete;
  PdfPageRenderer& operator=(const PdfPageRenderer&) = delete;
  ~PdfPageRenderer();

  // folder ends with "/". Progress goes from start + 2 to end; the cancel flag
  // is checked before each page. False for a file that is not a readable,
  // unprotected PDF, a page that fails, or a cancel; page_count is set once
  // the document is open.
  bool RenderPages(const std::u16string& file, const std::u16string& folder,
                   const std::string& prefix, int* page_count, double start,
                   const Progress& progress, double end, const std::atomic<bool>& cancel);
  // Drops whatever is still open.
  void Close();

private:
  bool RenderPage(int number, const std::string& path);

  fz_context* context_ = nullptr;
  fz_stream* stream_ = nullptr;
  fz_document* document_ = nullptr;
};
