/*
 * Declares the sign-in page as a widget that talks to its window through signals and keeps its
 * working parts as child widgets. Results of sign-in calls are turned into signals that the page's
 * own slots handle, while the switch signals and the code request are meant for the window. Its
 * state is what the child widgets show plus the chosen country.
 */
#pragma once

#include <QWidget>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "service/global_config.h"

// The class holds pointers to these types, so forward declarations are enough here; Country is a
// member by value and needs its full definition.
class AreaCodePicker;
class LoginLineEdit;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class VoiceCodeRow;

// The sign-in page: account (mobile and password) or SMS-code sign-in, the
// remembered account, area codes and the code requests, which the login
// window carries out.
class LoginForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit LoginForm(QWidget* parent);
  ~LoginForm() override;

  // The outcome of a code request this page asked for.
  void GetVerifyCodeEnd(int code, const std::u16string& message, const std::string& type);

  // The accessors hand out borrowed pointers. The widgets belong to the form's Qt object tree, so
  // a caller must not delete them or use them after the form is gone.
  LoginLineEdit* MobileEditPassword() const { return mobile_edit_1_; }
  LoginLineEdit* MobileEditCode() const { return mobile_edit_2_; }
  LoginLineEdit* PasswordEdit() const { return passwd_edit_; }
  LoginLineEdit* CodeEdit() const { return code_edit_; }
  QPushButton* PasswordTab() const { return btn_login_passwd_; }
  QPushButton* CodeTab() const { return btn_login_msg_; }
  QPushButton* LoginButton() const { return btn_login_; }
  QPushButton* RegisterButton() const { return btn_register_; }
  QPushButton* ForgetButton() const { return btn_forget_passwd_; }
  QRadioButton* RememberButton() const { return radio_remem_passwd_; }
  QLabel* Warning() const { return lb_waring_; }
  VoiceCodeRow* VoiceRow() const { return voice_row_; }
  AreaCodePicker* AreaCodes() const { return area_codes_; }
  bool IsPasswordTabShown() const;

signals:
  // Emitted after a successful sign-in, and only if the profile is complete.
  void SignalSwitchMainWindow();
  void SignalLoginSuccess();
  // The message is passed by value, so a queued delivery holds its own copy.
  void SignalLoginFailed(int code, std::u16string message);
  void SignalSwitchForgetPasswd();
  // The type is "1" for a text message and "2" for a voice call; the same value must come back in
  // GetVerifyCodeEnd.
  void SignalGetVerifyCode(std::string mobile, std::string type);
  void SignalSavedAccount(std::string account, std::string password);

public slots:
  void SlotSwitchPage(QAbstractButton* button);
  // Also called directly by the window for Return, so it guards itself against a running sign-in
  // and against empty rows.
  void SlotLogin();
  void SlotLoginSuccess();
  void SlotLoginFail(int code, std::u16string message);
  void SlotCheckValid();
  void SlotShowAreaCodeList();
  void SlotCountrySelected(const Country& country);
  void SlotShowQrcodeBox();
  void SlotLogoutCurrentAccount();
  void SlotClearPassed();
  void SlotGetVerifyCode();
  void SlotGetVoiceCode();
  void SlotSavedAccount(std::string account, std::string password);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void BuildForm();
  QWidget* BuildPasswordTab();
  QWidget* BuildCodeTab();
  void Connect();
  void SetInputsEnabled(bool enabled);
  void RequestCode(const char* type);

  // The widget pointers are null until BuildForm fills them in the constructor.
  QButtonGroup* button_group_ = nullptr;
  QPushButton* btn_login_passwd_ = nullptr;
  QPushButton* btn_login_msg_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  // One of these two pages is current in stack_, and that decides which rows count for signing in.
  QWidget* wid_passwd_ = nullptr;
  QWidget* wid_msg_ = nullptr;
  QRadioButton* radio_remem_passwd_ = nullptr;
  QPushButton* btn_forget_passwd_ = nullptr;
  VoiceCodeRow* voice_row_ = nullptr;
  QLabel* lb_waring_ = nullptr;
  QPushButton* btn_login_ = nullptr;
  QPushButton* btn_register_ = nullptr;
  // The password tab's number; changing it empties the password.
  LoginLineEdit* mobile_edit_1_ = nullptr;
  // The code tab's number, used for both kinds of code request.
  LoginLineEdit* mobile_edit_2_ = nullptr;
  LoginLineEdit* passwd_edit_ = nullptr;
  LoginLineEdit* code_edit_ = nullptr;
  AreaCodePicker* area_codes_ = nullptr;
  // Stays default-constructed until a country is picked.
  Country country_;
};
