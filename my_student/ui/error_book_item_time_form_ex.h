#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPushButton;

// The date header before the error-note tiles of one day, with a tick button
// that ticks or unticks the whole day.
class ErrorBookItemTimeFormEx : public QWidget {
  Q_OBJECT

public:
  ErrorBookItemTimeFormEx(const std::u16string& date_text, QWidget* parent = nullptr);

  const std::u16string& GetDateText() const { return date_text_; }
  bool IsChecked() const;
  // Silent: emits nothing.
  void SetChecked(bool checked);

  QPushButton* CheckButton() const { return btn_check_; }
  QLabel* Label() const { return label_; }

signals:
  void SignalSelectedItemsByTime(std::u16string date_text, bool checked);

private slots:
  void SlotChangeSelectState(bool checked);

private:
  std::u16string date_text_;
  QPushButton* btn_check_ = nullptr;
  QLabel* label_ = nullptr;
};
