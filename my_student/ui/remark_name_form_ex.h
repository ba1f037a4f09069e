#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The small window over the main window in which the teacher gives a student
// a remark name of at most kMaxLength characters. On the service's success
// it hands the new name to its caller, whose display follows; on any result
// it closes. The main window is covered while it exists.
class RemarkNameFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kMaxLength = 6;

  using RemarkCallback =
      std::function<void(const std::string& student_id, const std::u16string& remark_name)>;

  RemarkNameFormEx(std::string student_id, std::u16string current_remark,
                   QWidget* parent = nullptr);
  ~RemarkNameFormEx() override;

  void SetRemarkCallback(RemarkCallback callback) { callback_ = std::move(callback); }
  void SetStudentName(const std::u16string& name);

  QLineEdit* NameEdit() const { return le_name_; }
  QLabel* WhoesLabel() const { return lb_whoes_; }
  QPushButton* OkButton() const { return btn_ok_; }
  QPushButton* CancelButton() const { return btn_cancel_; }
  QPushButton* CloseButton() const { return btn_close_; }

signals:
  void SignalRemarkName(int code, std::u16string msg);

public slots:
  void SlotClose();
  void SlotSetRemarkName();
  void SlotDealRemarkName(int code, std::u16string msg);
  void SlotTextChanged(const QString& text);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildForm();

  std::u16string student_name_;
  std::string student_id_;
  std::u16string new_remark_;
  std::u16string current_remark_;
  RemarkCallback callback_;
  QWidget* wid_main_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_whoes_ = nullptr;
  QLineEdit* le_name_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
  QPushButton* btn_ok_ = nullptr;
  bool cover_on_ = false;
};

// Opens a new window for the student; callback gets the new name on success.
RemarkNameFormEx* ShowRemarkNameForm(const std::string& student_id,
                                     const std::u16string& student_name,
                                     const std::u16string& current_remark,
                                     RemarkNameFormEx::RemarkCallback callback);
