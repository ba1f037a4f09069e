#pragma once

#include <QVariant>
#include <QWidget>
#include <string>

#include "login/ui/seconds_count_down.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The kind of a sign-in input row, fixed when the row is made.
enum LoginEditType {
  EDIT_MOBILE = 0,
  EDIT_CODE = 1,
  EDIT_PASSWD = 2,
  EDIT_NAME = 3,
  EDIT_PROVINCE = 4
};

// One input row of the sign-in pages: the kind's icon, the area-code button
// (mobile), the input, and the get-code button with its count-down (code) or
// the show-password toggle (password). Looks follow the object names.
class LoginLineEdit : public QWidget {
  Q_OBJECT

public:
  static constexpr int kMaxMobileLength = 20;
  static constexpr int kMaxPasswordLength = 20;
  static constexpr int kMaxNameLength = 6;

  LoginLineEdit(LoginEditType type, QWidget* parent);
  ~LoginLineEdit() override;

  QString GetText() const;
  void SetAreaCode(const std::string& text);
  void SetTextAndData(const std::u16string& text, const QVariant& value);
  void SetInputDisabled(bool disabled);
  // The code row's count-down; a running one is not restarted.
  void StartCountDown();
  void Reset();
  void SetCheckedStyle(bool checked);

  int Type() const { return type_; }
  QVariant Data() const { return data_; }
  QLineEdit* Input() const { return input_; }
  QPushButton* ActionButton() const { return action_button_; }
  QPushButton* AreaCodeButton() const { return area_code_button_; }
  QLabel* CountDownLabel() const { return count_down_label_; }
  QLabel* Icon() const { return icon_; }
  QFrame* Frame() const { return frame_; }

signals:
  void SignalBtnActionClicked();
  void SignalTextChanged(const QString& text);
  void SignalItemClicked();
  void SignalBtnActionLeftClicked();

private slots:
  void SlotSetPasswdVisible(bool show);
  void SlotCountDownTime(int seconds_left);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void BuildForm();
  void SetUpKind();
  QString IconName() const;

  int type_;
  QVariant data_;
  QFrame* frame_ = nullptr;
  QLabel* icon_ = nullptr;
  QPushButton* area_code_button_ = nullptr;
  QLineEdit* input_ = nullptr;
  QLabel* count_down_label_ = nullptr;
  QPushButton* action_button_ = nullptr;
  std::unique_ptr<SecondsCountDown> count_down_;
};
