#pragma once

#include <atomic>
#include <chrono>

#include <QString>

// Turns a presentation (.ppt, .pptx, ...) into a PDF with LibreOffice
// headless. Results as the slide exporters': 0 done, 1 LibreOffice cannot be
// started, 3 the deck gave no PDF, 4 the export failed or hung past the
// time-out (it is ended), 6 cancelled (checked while it runs; it is ended).
struct DeckPdfExport {
  // The program; found on the PATH unless absolute.
  QString program = QStringLiteral("soffice");
  std::chrono::milliseconds timeout = std::chrono::minutes(3);

  // out_folder ends with "/"; the PDF lands there under the deck's base name.
  int Export(const QString& deck, const QString& out_folder, const std::atomic<bool>& cancel,
             QString* pdf_path) const;
};
