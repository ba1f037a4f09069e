#pragma once

#include <QLineEdit>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/nbase/weak_callback.h"

class UPopupWindow;

// A line edit that remembers its searches in a history file and offers the
// recent or matching ones in a drop-down. The file is read and written on the
// UI-helper thread: the history shows once read, and searches made before
// that are kept with the file's.
class ULineEdit : public QLineEdit, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kMaxHistory = 200;
  static constexpr int kOfferedEntries = 5;

  // An empty path keeps the history in memory only: nothing is read, saved or cleared.
  explicit ULineEdit(const std::u16string& history_path, QWidget* parent = nullptr);

  void SetPopupOffset(int x, int y);
  void AddToHistory();

  const QStringList& GetHistory() const { return history_; }
  UPopupWindow* GetPopup() const { return popup_; }

  // The file's bytes for a history (Base64 of a JSON array), and back; bytes that
  // are not such a file give an empty history.
  static std::string EncodeHistory(const QStringList& history);
  static QStringList DecodeHistory(const std::string& bytes);

signals:
  void SignalSearchTea();

public slots:
  void SlotMatchStrings(const QString& text);
  void SlotSearchTea(QString& text);
  void SlotClearHistory();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

private:
  void LoadHistory();
  void HistoryLoaded(const QStringList& file_history);
  void SaveHistory();
  // The file's entries, oldest first, then those added while it was read.
  static QStringList Merged(const QStringList& file_history, const QStringList& added);
  QStringList RecentEntries() const;
  void ShowPopupWith(const QStringList& entries);

  QStringList history_;
  std::u16string history_path_;
  UPopupWindow* popup_;
  int popup_x_ = 0;
  int popup_y_ = 0;
  bool loading_ = false;
  // Cleared while the file was read: the file's entries are dropped.
  bool cleared_while_loading_ = false;
  // The file's entries as the helper thread read them, for the writes it runs
  // before they reach the GUI thread; used on that thread only.
  std::shared_ptr<QStringList> file_read_ = std::make_shared<QStringList>();
  // The number of the latest save asked for, read by the queued writes.
  std::shared_ptr<std::atomic<uint64_t>> last_save_ = std::make_shared<std::atomic<uint64_t>>(0);
};
