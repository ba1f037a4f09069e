#include "platform/os/deck_pdf_export.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int kPollMs = 100;

}  // namespace

int DeckPdfExport::Export(const QString& deck, const QString& out_folder,
                          const std::atomic<bool>& cancel, QString* pdf_path) const {
  const QString executable =
      QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
  if (executable.isEmpty()) {
    return 1;
  }
  if (cancel.load()) {
    return 6;
  }
  // A profile of its own, so a LibreOffice the user has open is neither
  // reused nor disturbed.
  const QString profile = QUrl::fromLocalFile(out_folder + "lo_profile").toString();
  QProcess process;
  // An absolute path never reads as an option, whatever the deck is called.
  process.start(executable,
                {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to",
                 "pdf", "--outdir", out_folder, QFileInfo(deck).absoluteFilePath()});
  if (!process.waitForStarted()) {
    return 1;
  }
  QElapsedTimer clock;
  clock.start();
  while (process.state() != QProcess::NotRunning && !process.waitForFinished(kPollMs)) {
    const bool cancelled = cancel.load();
    if (cancelled || clock.elapsed() > timeout.count()) {
      process.kill();
      process.waitForFinished();
      return cancelled ? 6 : 4;
    }
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return 4;
  }
  const QString pdf = out_folder + QFileInfo(deck).completeBaseName() + ".pdf";
  if (!QFileInfo(pdf).isFile()) {
    return 3;
  }
  *pdf_path = pdf;
  return 0;
}
