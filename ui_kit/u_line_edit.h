#pragma once

#include <QLineEdit>
#include <QStringList>
#include <string>

#include "foundation/aside_record_file.h"

class UPopupWindow;

// A line edit that remembers its searches in a history file and offers the
// recent or matching ones in a drop-down. The file is read and written on the
// UI-helper thread: the history shows once read, and searches made before
// that are kept with the file's.
class ULineEdit : public QLineEdit {
  Q_OBJECT

public:
  static constexpr int kMaxHistory = 200;
  static constexpr int kOfferedEntries = 5;

  // An empty path keeps the history in memory only: nothing is read, saved or cleared.
  explicit ULineEdit(const std::u16string& history_path, QWidget* parent = nullptr);

  void SetPopupOffset(int x, int y);
  void AddToHistory();

  const QStringList& GetHistory() const { return history_.Get(); }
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
  void SaveHistory();
  QStringList RecentEntries() const;
  void ShowPopupWith(const QStringList& entries);

  AsideRecordFile<QStringList> history_;
  std::u16string history_path_;
  UPopupWindow* popup_;
  int popup_x_ = 0;
  int popup_y_ = 0;
};
