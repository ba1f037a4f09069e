/*
 * Gathers style files from a folder and installs their joined text in one call, replacing the
 * application's previous style sheet.
 */
#include "foundation/widgets/style_sheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>

bool LoadStyleSheetFolder(const QString& folder) {
  QStringList paths;
  // A folder without any "*.qss" file passes the first step but fails the second, because the
  // joined text is empty.
  return CollectStyleSheetFiles(folder, paths) && ApplyStyleSheetFiles(paths);
}

bool CollectStyleSheetFiles(const QString& folder, QStringList& paths) {
  const QDir dir(folder);
  if (!dir.exists()) {
    return false;
  }
  const QStringList names = dir.entryList({QStringLiteral("*.qss")}, QDir::Files | QDir::NoSymLinks,
                                          QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    paths.append(folder + name);
  }
  return true;
}

bool ApplyStyleSheetFiles(const QStringList& paths) {
  QString style;
  for (const QString& path : paths) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      // Nothing is put between files, and later ones can override earlier rules, so the path order
      // matters.
      style += QString::fromUtf8(file.readAll());
    }
  }
  if (style.isEmpty() || !qApp) {
    return false;
  }
  qApp->setStyleSheet(style);
  return true;
}
