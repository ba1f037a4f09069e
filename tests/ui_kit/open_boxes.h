#pragma once

#include <QApplication>

#include "tests/support/flush_deletes.h"
#include "ui_kit/msg_box.h"

// The first visible message box, or null.
inline MsgBox* FindOpenMsgBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box != nullptr && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

// Closes every visible message box and lets it go.
inline void CloseOpenMsgBoxes() {
  while (MsgBox* box = FindOpenMsgBox()) {
    box->close();
  }
  FlushDeletes();
}
