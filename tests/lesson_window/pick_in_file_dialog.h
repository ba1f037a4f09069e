#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

// Picks the files in the next file dialog that opens, as the teacher would: its
// folder becomes theirs, their names are typed and the dialog is accepted.
inline void PickInNextFileDialog(const QString& folder, const QStringList& paths) {
  QTimer::singleShot(0, [folder, paths] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) {
        continue;
      }
      dialog->setDirectory(folder);
      QStringList quoted;
      for (const QString& path : paths) {
        quoted << "\"" + QFileInfo(path).fileName() + "\"";
      }
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(quoted.join(' '));
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
}
