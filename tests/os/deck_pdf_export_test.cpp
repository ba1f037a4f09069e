/*
 * Checks how DeckPdfExport turns the outcome of an office program into a result code and a PDF
 * path. Most cases point program at a small shell script written by Script, which succeeds, fails
 * or hangs on demand; the last one runs the real LibreOffice. The tests share a temporary folder
 * and the cancel_ flag, which Export watches while it waits.
 */
#include "platform/os/deck_pdf_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A stand-in for soffice: a script that does what the case needs.
class DeckPdfExportTest : public ::testing::Test {
protected:
  // Each call overwrites the same file, so only the script written last can be run.
  QString Script(const QByteArray& body) {
    const QString path = dir_.filePath("soffice");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    // Closing writes out the buffer, and Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // The slash at the end matters: the script and the LibreOffice test append the file name
  // directly.
  QString Out() const { return dir_.path() + "/out/"; }

  QTemporaryDir dir_;
  std::atomic<bool> cancel_{false};
};

TEST_F(DeckPdfExportTest, ResultsFollowWhatTheExportDid) {
  // The last argument is the deck; the output folder comes before it.
  const QByteArray writes_pdf =
      "for a; do last=$a; done; base=$(basename \"$last\"); "
      "printf '%%PDF' > \"$7\"\"${base%.*}.pdf\"";
  // A clean exit without a PDF gives 3, a failing exit gives 4, and a written PDF gives 0. The
  // script takes the output folder from its seventh argument and turns "-lesson one.pptx" into
  // "-lesson one.pdf", so the space and the leading dash must survive.
  struct Case {
    QByteArray body;
    int result;
  } cases[] = {
      {"exit 0", 3},
      {"exit 81", 4},
      {writes_pdf, 0},
  };
  QDir().mkpath(Out());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    DeckPdfExport exporter;
    exporter.program = Script(c.body);
    QString pdf;
    EXPECT_EQ(exporter.Export(dir_.filePath("-lesson one.pptx"), Out(), cancel_, &pdf), c.result);
    EXPECT_EQ(pdf.isEmpty(), c.result != 0);
  }
  DeckPdfExport missing;
  // A program that cannot be started has its own result, 1.
  missing.program = "vexa-no-such-office";
  QString pdf;
  EXPECT_EQ(missing.Export(dir_.filePath("a.pptx"), Out(), cancel_, &pdf), 1);
}

TEST_F(DeckPdfExportTest, HungOrCancelledExportIsEnded) {
  DeckPdfExport exporter;
  // exec makes sleep take the shell's place, so ending the started process ends the sleep as well.
  exporter.program = Script("exec sleep 30");
  exporter.timeout = std::chrono::milliseconds(200);
  QString pdf;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(exporter.Export(dir_.filePath("a.pptx"), Out(), cancel_, &pdf), 4);
  // Long enough that only the cancel, about 150 ms in, can end this run; hence 6 and not the 4 of
  // a timeout.
  exporter.timeout = std::chrono::minutes(1);
  std::thread canceller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    cancel_ = true;
  });
  EXPECT_EQ(exporter.Export(dir_.filePath("a.pptx"), Out(), cancel_, &pdf), 6);
  canceller.join();
  // Well below the 30 seconds of one sleep, so neither export can have waited for it to finish.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// LibreOffice itself, where installed: a deck it made from a one-page PDF
// comes back as a PDF.
TEST_F(DeckPdfExportTest, LibreOfficeExportsADeck) {
  const QString office = QStandardPaths::findExecutable("soffice");
  if (office.isEmpty()) {
    GTEST_SKIP() << "LibreOffice is not installed";
  }
  QFile source(dir_.filePath("slides.pdf"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write(
      "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
      "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
      "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 720 540]>>endobj\n"
      "trailer<</Root 1 0 R>>\n%%EOF\n");
  source.close();
  QProcess maker;
  // A user profile inside the temporary folder keeps this run apart from any LibreOffice the user
  // has open.
  maker.start(office, {"-env:UserInstallation=file://" + dir_.path() + "/maker", "--headless",
                       "--infilter=impress_pdf_import", "--convert-to", "pptx", "--outdir",
                       dir_.path(), source.fileName()});
  ASSERT_TRUE(maker.waitForFinished(120000));
  ASSERT_TRUE(QFile::exists(dir_.filePath("slides.pptx")));
  QDir().mkpath(Out());
  QString pdf;
  EXPECT_EQ(DeckPdfExport().Export(dir_.filePath("slides.pptx"), Out(), cancel_, &pdf), 0);
  EXPECT_EQ(pdf, Out() + "slides.pdf");
  QFile result(pdf);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_TRUE(result.read(5) == "%PDF-");
}

}  // namespace
