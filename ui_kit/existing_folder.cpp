/*
 * Climbs from the cleaned absolute path to its parent until a directory turns up.
 */
#include "ui_kit/existing_folder.h"

#include <QDir>
#include <QFileInfo>

QString ExistingFolder(const QString& folder) {
  if (folder.isEmpty()) {
    return folder;
  }
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).path();
    // A root is its own parent, so the climb ends.
    if (up == path) {
      return QDir::homePath();
    }
    path = up;
  }
  return path;
}
