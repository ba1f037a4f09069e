/*
 * Binds the converter's ports to the real file dialog, PDF export, token request, upload and
 * installation id. The dialog blocks until it is closed, and an empty path stands for no choice.
 */
#include "courseware/transform_ppt_ports.h"

#include <QFileDialog>
#include <QString>

#include "foundation/installation_id.h"
#include "platform/os/deck_pdf_export.h"
#include "ui_kit/existing_folder.h"

namespace {

std::u16string ChooseDeck(QString& last_dir) {
  QFileDialog dialog(nullptr, QString(), QString(), QString());
  dialog.setWindowTitle(QObject::tr("TRANSFORM_PPT_FILE_DIALOG_WINDOW_TITLE"));
  dialog.setNameFilter(QObject::tr("TRANSFORM_PPT_FILE_DIALOG_NAME_FILTER"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(ExistingFolder(last_dir));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::u16string();
  }
  // Only an accepted dialog moves last_dir; cancelling keeps the old starting folder.
  last_dir = dialog.directory().absolutePath();
  // ExistingFile mode allows a single selection, so last() is that file.
  return dialog.selectedFiles().last().toStdU16String();
}

}  // namespace

TransformPPTPorts TransformPPTPorts::Real() {
  TransformPPTPorts ports;
  ports.chooseFile = ChooseDeck;
  ports.exportDeck = [](const std::u16string& deck, const std::u16string& folder,
                        const std::atomic<bool>& cancel, std::u16string* pdf) {
    QString path;
    const int result = DeckPdfExport().Export(QString::fromStdU16String(deck),
                                              QString::fromStdU16String(folder), cancel, &path);
    *pdf = path.toStdU16String();
    return result;
  };
  ports.requestToken = ApiGetUploadToken;
  // done runs before UploadFile returns, so an uploader that lives for this one statement is
  // enough.
  ports.upload = [](const QiNiuUploadInfo& info, const UploadDoneCallback& done) {
    QiniuMultiUpload().UploadFile(info, done);
  };
  ports.installationId = GetInstallationId;
  return ports;
}
