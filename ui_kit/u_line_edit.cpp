/*
 * Keeps a list of searches, oldest first, and drives a drop-down that offers up to five of them,
 * newest first. Each text change filters the list, Enter records the text and announces the
 * search, and a click in the drop-down puts its text into the edit and announces it without
 * recording it. Changes to the list go through history_.Apply, and a separate Save writes them
 * out, so an edit that need not reach the file simply skips the save.
 */
#include "ui_kit/u_line_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <json/value.h>

#include "foundation/json_parse.h"
#include "foundation/styled_json.h"
#include "platform/nbase/base64.h"
#include "ui_kit/u_popup_window.h"
#include "ui_kit/window_placement.h"

namespace {

// New entries are appended, so the front is the oldest: 203 entries lose the first three and 200
// remain.
void KeepNewest(QStringList& history) {
  while (history.size() > ULineEdit::kMaxHistory) {
    history.removeFirst();
  }
}

// A file that cannot be read is an empty history.
std::optional<QStringList> DecodeHistoryFile(const std::optional<std::string>& bytes) {
  QStringList history = bytes ? ULineEdit::DecodeHistory(*bytes) : QStringList();
  KeepNewest(history);
  return history;
}

// A cleared history is written as no bytes at all, not as an encoded empty array;
// DecodeHistoryFile reads both as empty.
std::string EncodeHistoryFile(const QStringList& history) {
  return history.isEmpty() ? std::string() : ULineEdit::EncodeHistory(history);
}

}  // namespace

ULineEdit::ULineEdit(const std::u16string& history_path, QWidget* parent)
    : QLineEdit(parent),
      history_({DecodeHistoryFile, EncodeHistoryFile}),
      history_path_(history_path),
      popup_(new UPopupWindow(this)) {
  setFocusPolicy(Qt::ClickFocus);
  popup_->setFixedSize(336, 319);
  // The window flags make the popup a top-level window, free of the edit's bounds, although the
  // edit remains its parent and owner.
  popup_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  // Focus asked for by the popup goes to the edit instead, whose focusOutEvent would hide the
  // popup.
  popup_->setFocusProxy(this);
  if (!history_path_.empty()) {
    history_.Load(history_path_);
  }
  connect(this, &QLineEdit::textChanged, this, &ULineEdit::SlotMatchStrings);
  connect(popup_, &UPopupWindow::SignalSetText, this, &ULineEdit::SlotSearchTea);
  connect(popup_, &UPopupWindow::SignalClearHistory, this, &ULineEdit::SlotClearHistory);
}

void ULineEdit::SetPopupOffset(int x, int y) {
  popup_x_ = x;
  popup_y_ = y;
}

std::string ULineEdit::EncodeHistory(const QStringList& history) {
  Json::Value array(Json::arrayValue);
  for (const QString& entry : history) {
    array.append(entry.toStdString());
  }
  std::string encoded;
  nbase::Base64Encode(StyledJsonText(array), &encoded);
  return encoded;
}

QStringList ULineEdit::DecodeHistory(const std::string& bytes) {
  QStringList history;
  std::string text;
  Json::Value root;
  // The order matters: each step reads what the one before it produced, and the first failure
  // returns the still empty list.
  if (!nbase::Base64Decode(bytes, &text) || !ParseJson(text, &root) || !root.isArray()) {
    return history;
  }
  for (const Json::Value& entry : root) {
    // Only the edit writes this file; anything but a text is skipped.
    if (entry.isString()) {
      history << QString::fromStdString(entry.asString());
    }
  }
  return history;
}

void ULineEdit::SaveHistory() { history_.Save(history_path_); }

void ULineEdit::AddToHistory() {
  if (history_path_.empty()) {
    return;
  }
  const QString entry = text();
  if (entry.isEmpty()) {
    return;
  }
  // A repeated search only moves its entry to the end, and leaves the file as it is.
  if (history_.Get().contains(entry)) {
    history_.Apply([entry](QStringList& history) {
      // The position is looked up inside the edit, since the list it is applied to may differ from
      // the one checked above.
      const int index = history.indexOf(entry);
      if (index >= 0) {
        history.move(index, history.size() - 1);
      }
    });
    return;
  }
  // The file's entries may come after the search was made: one equal to it gives way.
  history_.Apply([entry](QStringList& history) {
    history.removeAll(entry);
    history.append(entry);
    KeepNewest(history);
  });
  SaveHistory();
}

QStringList ULineEdit::RecentEntries() const {
  QStringList recent;
  const QStringList& history = history_.Get();
  // Walks back from the newest: with 8 entries it takes indexes 7 down to 3 and stops at five.
  for (int i = history.size() - 1; i >= 0 && recent.size() < kOfferedEntries; --i) {
    recent << history.at(i);
  }
  return recent;
}

void ULineEdit::ShowPopupWith(const QStringList& entries) {
  popup_->SetItems(entries);
  PlaceBelow(popup_, this, BelowAnchor::kCentred, QPoint(popup_x_, popup_y_ + 1));
  popup_->show();
}

void ULineEdit::SlotMatchStrings(const QString& text) {
  if (text.isEmpty()) {
    const QStringList recent = RecentEntries();
    if (!recent.isEmpty()) {
      ShowPopupWith(recent);
    }
    return;
  }
  const QStringList& history = history_.Get();
  QStringList matches;
  for (int i = history.size() - 1; i >= 0 && matches.size() < kOfferedEntries; --i) {
    // Matches anywhere in the entry, but with exact case: "ea" finds "tea" and "TEA" is not found
    // by it.
    if (history.at(i).contains(text, Qt::CaseSensitive)) {
      matches << history.at(i);
    }
  }
  if (matches.isEmpty()) {
    // An earlier keystroke may have left its matches on show.
    popup_->hide();
    return;
  }
  ShowPopupWith(matches);
}

void ULineEdit::SlotSearchTea(QString& text) {
  // Setting the text runs SlotMatchStrings, which can show the popup again, so the hiding must
  // come after it.
  setText(text);
  popup_->hide();
  emit SignalSearchTea();
}

void ULineEdit::SlotClearHistory() {
  if (history_path_.empty()) {
    return;
  }
  popup_->hide();
  history_.Apply([](QStringList& history) { history.clear(); });
  SaveHistory();
}

void ULineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (!text().isEmpty()) {
    return;
  }
  const QStringList recent = RecentEntries();
  if (!recent.isEmpty()) {
    ShowPopupWith(recent);
  }
}

void ULineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  popup_->hide();
}

void ULineEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    popup_->hide();
    // Recorded before the signal, so a listener that reads the history already finds this search
    // in it.
    AddToHistory();
    emit SignalSearchTea();
  }
  QLineEdit::keyPressEvent(event);
}

// One event may end a composition and start the next: its commit string is
// kept even when a new pre-edit string comes with it.
void ULineEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) {
    insert(event->commitString());
  }
  // The insert above may have opened the popup through textChanged, so hiding it for a running
  // composition comes second.
  if (!event->preeditString().isEmpty()) {
    popup_->hide();
  }
}
