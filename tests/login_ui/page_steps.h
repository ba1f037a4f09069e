#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "login/ui/login_line_edit.h"
#include "login/ui/show_qrcode_box.h"

// Types the text into the row as the keyboard would (validators apply).
inline void Type(LoginLineEdit* row, const QString& text) {
  row->Input()->clear();
  row->Input()->insert(text);
}

inline void PressReturn(QWidget* target) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Closes a QR-code box a test left open and lets closed windows go.
inline void CloseLeftOverWindows() {
  if (ShowQrcodeBox* box = GetShowQrcodeBox()) {
    box->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
