/*
 * Declares the password reset page and the signals that tie it to the login window. The form sends
 * its reset and sign-in itself, but leaves code requests and page switches to whoever handles its
 * signals. Widget accessors expose the parts, which the form keeps owning.
 */
#pragma once

#include <QWidget>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "service/global_config.h"

class AreaCodePicker;
class LoginLineEdit;
class QLabel;
class QPushButton;
class VoiceCodeRow;

// The password reset page: mobile, code and new password; a reset the service
// accepts signs the teacher in at once with the new password.
class ForgetPasswdForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Both bounds are inclusive and apply to the new password.
  static constexpr int kMinPasswordLength = 6;
  static constexpr int kMaxPasswordLength = 16;

  explicit ForgetPasswdForm(QWidget* parent);
  ~ForgetPasswdForm() override;

  // Each time the login window switches to the page.
  void Reset();
  // The answer to SignalGetVerifyCode: type must be the one that signal carried, and a code other
  // than 0 shows message instead of starting a count-down.
  void GetVerifyCodeEnd(int code, const std::u16string& message, const std::string& type);

  LoginLineEdit* MobileEdit() const { return mobile_edit_; }
  LoginLineEdit* PasswordEdit() const { return passwd_edit_; }
  LoginLineEdit* CodeEdit() const { return code_edit_; }
  QPushButton* LoginButton() const { return btn_login_; }
  QPushButton* ReturnButton() const { return btn_return_; }
  QLabel* Warning() const { return lb_warning_; }
  VoiceCodeRow* VoiceRow() const { return voice_row_; }
  AreaCodePicker* AreaCodes() const { return area_codes_; }

signals:
  // Carries the mobile and password that were reset, so the sign-in that follows need not read the
  // fields again.
  void SignalResetPasswdEnd(int code, std::u16string message, std::string mobile,
                            std::string password);
  void SignalLoginFailed(int code, std::u16string message);
  void SignalLoginSuccess();
  // Emitted after a sign-in whose profile is completed.
  void SignalSwitchMainWindow();
  void SignalSwitchLogin();
  void SignalGetVerifyCode(std::string mobile, std::string type);

public slots:
  void SlotLogin();
  void SlotCheckValid();
  void SlotResetPasswdEnd(int code, std::u16string message, std::string mobile,
                          std::string password);
  void SlotLoginFailed(int code, std::u16string message);
  void SlotLoginSuccess();
  void SlotShowAreaCodeList();
  void SlotCountrySelected(const Country& country);
  void SlotGetVerifyCode();
  void SlotGetVoiceCode();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BuildForm();
  void Connect();
  void RequestCode(const char* type);

  // The widgets belong to Qt's parent chain under this form, so these pointers are never deleted
  // by hand.
  LoginLineEdit* mobile_edit_ = nullptr;
  LoginLineEdit* passwd_edit_ = nullptr;
  LoginLineEdit* code_edit_ = nullptr;
  VoiceCodeRow* voice_row_ = nullptr;
  QLabel* lb_warning_ = nullptr;
  QPushButton* btn_login_ = nullptr;
  QPushButton* btn_return_ = nullptr;
  AreaCodePicker* area_codes_ = nullptr;
  // The last area code picked; until then a default Country, whose itemId goes into the sign-in.
  Country country_;
  // A reset or the sign-in after it is under way.
  bool busy_ = false;
};
