#pragma once

#include <QApplication>
#include <QLabel>
#include <QString>
#include <vector>

#include "ui_kit/msg_box.h"

// Texts of the message boxes on screen; the boxes are closed.
inline std::vector<QString> TakeMsgBoxTexts() {
  std::vector<QString> texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box && box->isVisible()) {
      texts.push_back(box->TextLabel()->text());
      box->close();
    }
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return texts;
}
