#pragma once

#include <QString>
#include <functional>

// Where a file dialog opened and the file name it offered.
struct FileDialogSeen {
  QString folder;
  QString name;
  bool shown = false;
};

// Runs open, which shows a modal file dialog, and cancels that dialog as soon
// as it shows, noting what it showed.
FileDialogSeen CancelFileDialogOpenedBy(const std::function<void()>& open);
