#include "ui_kit/u_line_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <json/value.h>
#include <json/writer.h>

#include "foundation/file_util.h"
#include "foundation/json_parse.h"
#include "foundation/path_util.h"
#include "foundation/queued_on_gui.h"
#include "platform/nbase/base64.h"
#include "ui_kit/u_popup_window.h"

namespace {

QStringList ReadHistoryFile(const std::u16string& path) {
  std::string bytes;
  if (!FilePathExists(path, false) || !ReadFileToString(path, bytes)) {
    return QStringList();
  }
  return ULineEdit::DecodeHistory(bytes);
}

// The searches name the teacher's students: the file is the user's alone.
void WriteHistoryFile(const std::u16string& path, const QStringList& history) {
  if (MakeOwnerOnlyFile(path)) {
    WriteStringToFile(path, history.isEmpty() ? std::string() : ULineEdit::EncodeHistory(history));
  }
}

}  // namespace

ULineEdit::ULineEdit(const std::u16string& history_path, QWidget* parent)
    : QLineEdit(parent), history_path_(history_path), popup_(new UPopupWindow(this)) {
  setFocusPolicy(Qt::ClickFocus);
  popup_->setFixedSize(336, 319);
  popup_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  popup_->setFocusProxy(this);
  LoadHistory();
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
  nbase::Base64Encode(Json::StyledWriter().write(array), &encoded);
  return encoded;
}

QStringList ULineEdit::DecodeHistory(const std::string& bytes) {
  QStringList history;
  std::string text;
  Json::Value root;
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

// Without the helper thread (before start-up or after shut-down) the file is
// read and written here, so that no search is lost.
void ULineEdit::LoadHistory() {
  if (history_path_.empty()) {
    return;
  }
  loading_ = true;
  auto read = [path = history_path_, file_read = file_read_] {
    *file_read = ReadHistoryFile(path);
    return *file_read;
  };
  if (!PostDiskWork(*this, read,
                    [this](const QStringList& file_history) { HistoryLoaded(file_history); })) {
    HistoryLoaded(read());
  }
}

QStringList ULineEdit::Merged(const QStringList& file_history, const QStringList& added) {
  QStringList merged = file_history;
  for (const QString& entry : added) {
    merged.removeAll(entry);
    merged.append(entry);
  }
  while (merged.size() > kMaxHistory) {
    merged.removeFirst();
  }
  return merged;
}

void ULineEdit::HistoryLoaded(const QStringList& file_history) {
  loading_ = false;
  if (!cleared_while_loading_) {
    history_ = Merged(file_history, history_);
  }
  cleared_while_loading_ = false;
}

// A write queued while the file is read runs after the read, on the same thread,
// and merges as the GUI thread will; one a later save supersedes is skipped.
void ULineEdit::SaveHistory() {
  const uint64_t number = last_save_->fetch_add(1) + 1;
  const bool merge = loading_ && !cleared_while_loading_;
  auto write = [path = history_path_, history = history_, merge, file_read = file_read_, number,
                last_save = last_save_] {
    if (number == last_save->load()) {
      WriteHistoryFile(path, merge ? Merged(*file_read, history) : history);
    }
  };
  if (!PostTask(kThreadUiHelper, write)) {
    write();
  }
}

void ULineEdit::AddToHistory() {
  if (history_path_.empty()) {
    return;
  }
  const QString entry = text();
  if (entry.isEmpty()) {
    return;
  }
  const int index = history_.indexOf(entry);
  if (index >= 0) {
    history_.move(index, history_.size() - 1);
    return;
  }
  history_.append(entry);
  while (history_.size() > kMaxHistory) {
    history_.removeFirst();
  }
  SaveHistory();
}

QStringList ULineEdit::RecentEntries() const {
  QStringList recent;
  for (int i = history_.size() - 1; i >= 0 && recent.size() < kOfferedEntries; --i) {
    recent << history_.at(i);
  }
  return recent;
}

void ULineEdit::ShowPopupWith(const QStringList& entries) {
  popup_->SetItems(entries);
  const QPoint bottom_left = mapToGlobal(QPoint(0, height()));
  popup_->move(bottom_left.x() + (width() - popup_->width()) / 2 + popup_x_,
               bottom_left.y() + popup_y_ + 1);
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
  QStringList matches;
  for (int i = history_.size() - 1; i >= 0 && matches.size() < kOfferedEntries; --i) {
    if (history_.at(i).contains(text, Qt::CaseSensitive)) {
      matches << history_.at(i);
    }
  }
  if (matches.isEmpty()) {
    popup_->hide();
    return;
  }
  ShowPopupWith(matches);
}

void ULineEdit::SlotSearchTea(QString& text) {
  setText(text);
  popup_->hide();
  emit SignalSearchTea();
}

void ULineEdit::SlotClearHistory() {
  if (history_path_.empty()) {
    return;
  }
  popup_->hide();
  history_.clear();
  cleared_while_loading_ = loading_;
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
  if (!event->preeditString().isEmpty()) {
    popup_->hide();
  }
}
