#include "ui_kit/picture_save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// A start folder that is gone would be offered as the file's name: the dialog
// opens in the nearest folder above it that is there instead.
QString ExistingFolder(const QString& folder) {
  if (folder.isEmpty()) {
    return folder;
  }
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).path();
    if (up == path) {
      return QDir::homePath();
    }
    path = up;
  }
  return path;
}

}  // namespace

QString AskPictureSavePath(const QString& title, const QString& folder, QString* folder_out) {
  QFileDialog dialog(nullptr, title, ExistingFolder(folder));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setNameFilters({"*.png", "*.jpg", "*.jpeg"});
  dialog.setDefaultSuffix("png");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  if (folder_out != nullptr) {
    *folder_out = dialog.directory().absolutePath();
  }
  return dialog.selectedFiles().first();
}
