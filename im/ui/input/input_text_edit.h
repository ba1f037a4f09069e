#pragma once

#include <QTextEdit>

// The input box's editor. Whatever is pasted or dropped goes in as plain text, so
// that foreign markup never becomes a picture part; pictures come in through the
// input box's own thumbnails. A paste that would make the content huge is refused
// with a toast, so the editor never freezes on it.
class InputTextEdit : public QTextEdit {
  Q_OBJECT

public:
  // Far above the send limit: a teacher may paste a long text and trim it, but
  // megabytes would freeze the window.
  static constexpr int kMaxContentLength = 20000;

  using QTextEdit::QTextEdit;

protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};
