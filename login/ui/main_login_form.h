#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class ForgetPasswdForm;
class LoginForm;
class QLabel;
class QPushButton;
class QStackedLayout;
class VerifyCodeWidget;

// The sign-in window: the login page and the password reset page, the captcha
// decision for code requests, and the way on to the main window.
class MainLoginForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowName[] = u"MainLoginForm";
  static constexpr char kVerifyCodePath[] = "/v3/sms/vcode/";

  // What opens the main window once signed in; start-up sets it.
  static void SetMainWindowOpener(std::function<void()> opener);
  // What ends the program when the window closes before a sign-in.
  static void SetQuitHandler(std::function<void()> quit);

  explicit MainLoginForm(QWidget* parent);
  ~MainLoginForm() override;

  std::u16string GetWindowClassName() const override { return kWindowName; }
  std::u16string GetWindowId() const override { return kWindowName; }
  void InitWindow() override;

  LoginForm* GetLoginForm() const { return login_form_; }
  ForgetPasswdForm* GetForgetPasswdForm() const { return forget_passwd_form_; }
  QWidget* CurrentPage() const;
  QLabel* VersionLabel() const { return lb_version_; }
  // The captcha window while it is open.
  VerifyCodeWidget* CaptchaWindow() const;

signals:
  void SignalGetVerifyCodeEnd(int code, std::u16string message, std::string type);
  void SignalOpenGeetestWindow(std::string mobile, std::string type);

public slots:
  void SlotClose();
  void SlotMin();
  void SlotSwitchForgetPasswd();
  void SlotSwitchToLogin();
  void SlotEnterMainWindow();
  void SlotGetVerifyCode(std::string mobile, std::string type);
  void SlotGetVerifyCodeEnd(int code, std::u16string message, std::string type);
  void SlotOpenGeetestWindow(std::string mobile, std::string type);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildForm();
  void Connect();
  void RequestCode(const std::string& mobile, const std::string& type);

  QStackedLayout* stacked_layout_ = nullptr;
  LoginForm* login_form_ = nullptr;
  ForgetPasswdForm* forget_passwd_form_ = nullptr;
  QWidget* fr_main_ = nullptr;
  QLabel* lb_version_ = nullptr;
  QPushButton* btn_min_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QPointer<VerifyCodeWidget> captcha_;
  // A code request (with its captcha) is under way; another click waits for it.
  bool code_pending_ = false;
  bool quit_on_close_ = true;
};

// Shows the sign-in window, made on first use.
void ShowLoginWindow();
