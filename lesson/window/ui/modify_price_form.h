#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Changes the lesson's price per minute during a lesson: asks the service,
// then tells the student and the lesson window and hides itself. Kept by the
// window for the rest of the lesson.
class ModifyPriceForm : public QDialog, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 392;
  static constexpr int kHeight = 210;
  static constexpr double kMinPrice = 0.1;
  static constexpr double kMaxPrice = 99.9;
  // The success closes the dialog after this.
  static constexpr int64_t kCloseDelayUs = 100000;
  static constexpr int kErrorToastSeconds = 3;

  ModifyPriceForm(int64_t callee_id, double price, QWidget* parent);

  double CurrentPrice() const { return current_price_; }
  bool IsBusy() const { return busy_; }

  QLineEdit* PriceField() const { return price_field_; }
  QLabel* CurrentPriceLabel() const { return current_price_label_; }
  QPushButton* ReduceButton() const { return reduce_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* CloseButton() const { return close_; }

signals:
  void SignalMsgError(std::u16string message);
  void SignalModifySucc(std::string price);
  void SignalDelayClose();

public slots:
  void SlotClickClose();
  void SlotClickCancel();
  void SlotDelayClose();
  void SlotClickReduce();
  void SlotClickAdd();
  void SlotPriceChanged();
  void SlotClickConfirm();
  void SlotMsgError(std::u16string message);
  void SlotModifySucc(std::string price);

private:
  void BuildForm();
  void ConnectForm();
  // The field read as a number; an unreadable text reads as 0.
  double FieldPrice() const;
  void SetFieldPrice(double price);
  void ShowCurrentPrice(const QString& price_text);

  int64_t callee_id_;
  double current_price_;
  bool busy_ = false;
  QLineEdit* price_field_ = nullptr;
  QLabel* current_price_label_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* reduce_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* confirm_ = nullptr;
};
