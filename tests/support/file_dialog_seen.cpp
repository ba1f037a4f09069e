/*
 * Catches a modal file dialog from inside its own event loop: a timer started beforehand looks
 * through the top-level windows, records what the dialog offers and rejects it, so that the
 * blocked open call returns.
 */
#include "tests/support/file_dialog_seen.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

FileDialogSeen CancelFileDialogOpenedBy(const std::function<void()>& open) {
  FileDialogSeen seen;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog != nullptr && dialog->isVisible()) {
        watcher.stop();
        seen.shown = true;
        seen.folder = dialog->directory().absolutePath();
        seen.name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
        return;
      }
    }
  });
  watcher.start();
  open();
  return seen;
}
