/*
 * Reduces every paste or drop to its plain text and bounds the resulting length.
 */
#include "im/ui/input/input_text_edit.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "ui_kit/message_facade.h"

bool InputTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

void InputTextEdit::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) {
    return;
  }
  const QString text = source->text();
  // characterCount() includes the final paragraph mark: an empty editor counts 1, so 19999
  // characters fit and 20000 are refused.
  const int kept = document()->characterCount() - textCursor().selectedText().size();
  if (kept + text.size() > kMaxContentLength) {
    ShowToast(QObject::tr("CHAT_FORM_PASTE_TOO_LONG").toStdU16String(), 3);
    return;
  }
  textCursor().insertText(text);
  ensureCursorVisible();
}
