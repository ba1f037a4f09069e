/*
 * Runs a modal save dialog for picture files and returns the accepted path.
 */
#include "ui_kit/picture_save_dialog.h"

#include <QFileDialog>

#include "ui_kit/existing_folder.h"

QString AskPictureSavePath(const QString& title, const QString& folder, QString* folder_out) {
  QFileDialog dialog(nullptr, title, ExistingFolder(folder));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setNameFilters({"*.png", "*.jpg", "*.jpeg"});
  // Added to a name typed without a suffix: "photo" becomes "photo.png".
  dialog.setDefaultSuffix("png");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    // folder_out keeps its old value on this path.
    return QString();
  }
  if (folder_out != nullptr) {
    *folder_out = dialog.directory().absolutePath();
  }
  return dialog.selectedFiles().first();
}
