/*
 * Runs the password reset page: it collects mobile, code and new password, sends the reset, and on
 * success signs in with the same mobile and password. Request callbacks only emit the form's own
 * signals, and the connected slots change the state. busy_ is set when the reset is sent and
 * cleared when the reset fails or the sign-in ends either way, so it spans both requests. Codes
 * are asked for by a signal, and the answer comes in through GetVerifyCodeEnd.
 */
#include "login/ui/forget_passwd_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "login/ui/area_code_picker.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/show_qrcode_box.h"
#include "login/ui/sign_in_calls.h"
#include "login/ui/sign_in_meta_types.h"
#include "login/ui/voice_code_row.h"
#include "ui_kit/widget_factory.h"

namespace {

// These strings go out with SignalGetVerifyCode and come back in GetVerifyCodeEnd, where they pick
// which count-down starts.
const char kCodeBySms[] = "1";
const char kCodeByVoice[] = "2";
const int kAreaCodeDrop = 30;

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

ForgetPasswdForm::ForgetPasswdForm(QWidget* parent) : QWidget(parent) {
  RegisterSignInMetaTypes();
  BuildForm();
  Connect();
}

ForgetPasswdForm::~ForgetPasswdForm() = default;

void ForgetPasswdForm::BuildForm() {
  setObjectName(QStringLiteral("ForgetPasswdFormUi"));
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("frame"));
  QLabel* title =
      MakeLabel(QStringLiteral("lb_text_359"), frame, QSize(), QStringLiteral("忘记密码"));
  title->setAlignment(Qt::AlignCenter);
  mobile_edit_ = new LoginLineEdit(EDIT_MOBILE, frame);
  code_edit_ = new LoginLineEdit(EDIT_CODE, frame);
  passwd_edit_ = new LoginLineEdit(EDIT_PASSWD, frame);
  voice_row_ = new VoiceCodeRow(frame);
  lb_warning_ = MakeLabel(QStringLiteral("lb_text_357"), frame, QSize(0, 22));
  lb_warning_->setAlignment(Qt::AlignCenter);
  // Messages from failed requests are shown here, so any markup in them stays literal text.
  lb_warning_->setTextFormat(Qt::PlainText);
  btn_login_ =
      MakeButton(QStringLiteral("btn_22"), frame, QSize(250, 48), QStringLiteral("完成并登录"));
  btn_login_->setProperty("reset", true);
  // Disabled until SlotCheckValid finds all three fields filled.
  btn_login_->setEnabled(false);
  btn_return_ = MakeButton(QStringLiteral("btn_text_3"), frame, QSize(), QStringLiteral("返回"));

  auto* rows = new QVBoxLayout();
  rows->setSpacing(4);
  rows->addWidget(mobile_edit_);
  rows->addWidget(code_edit_);
  rows->addWidget(passwd_edit_);
  auto* frame_column = new QVBoxLayout(frame);
  frame_column->setContentsMargins(0, 0, 0, 0);
  frame_column->setSpacing(0);
  frame_column->addWidget(title);
  frame_column->addSpacing(18);
  frame_column->addLayout(rows);
  frame_column->addWidget(voice_row_);
  frame_column->addWidget(lb_warning_);
  frame_column->addWidget(btn_login_, 0, Qt::AlignHCenter);
  frame_column->addWidget(btn_return_, 0, Qt::AlignHCenter);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Equal stretches above and below the frame keep it vertically centred.
  column->addStretch();
  column->addWidget(frame);
  column->addStretch();

  // The picker is a child of this form and is deleted with it.
  area_codes_ = new AreaCodePicker(this, kAreaCodeDrop);
}

void ForgetPasswdForm::Connect() {
  connect(btn_login_, &QPushButton::clicked, this, &ForgetPasswdForm::SlotLogin);
  for (LoginLineEdit* row : {mobile_edit_, passwd_edit_, code_edit_}) {
    connect(row, &LoginLineEdit::SignalTextChanged, this, &ForgetPasswdForm::SlotCheckValid);
  }
  connect(mobile_edit_, &LoginLineEdit::SignalBtnActionLeftClicked, this,
          &ForgetPasswdForm::SlotShowAreaCodeList);
  connect(code_edit_, &LoginLineEdit::SignalBtnActionClicked, this,
          &ForgetPasswdForm::SlotGetVerifyCode);
  connect(voice_row_, &VoiceCodeRow::SignalGetVoiceCode, this, &ForgetPasswdForm::SlotGetVoiceCode);
  connect(btn_return_, &QPushButton::clicked, this, &ForgetPasswdForm::SignalSwitchLogin);
  connect(area_codes_, &AreaCodePicker::SignalCountrySelected, this,
          &ForgetPasswdForm::SlotCountrySelected);
  // The form listens to its own result signals, so the next step after a reset or sign-in starts
  // in a slot, not in the request's callback.
  connect(this, &ForgetPasswdForm::SignalResetPasswdEnd, this,
          &ForgetPasswdForm::SlotResetPasswdEnd);
  connect(this, &ForgetPasswdForm::SignalLoginFailed, this, &ForgetPasswdForm::SlotLoginFailed);
  connect(this, &ForgetPasswdForm::SignalLoginSuccess, this, &ForgetPasswdForm::SlotLoginSuccess);
}

// busy_ is left alone, so a request still under way goes on blocking a second one after the page
// is reopened.
void ForgetPasswdForm::Reset() {
  voice_row_->Reset();
  for (LoginLineEdit* row : {mobile_edit_, passwd_edit_, code_edit_}) {
    row->Reset();
  }
  btn_login_->setEnabled(false);
}

// Runs on each text change and after each request ends. It also clears the warning, so a slot that
// has a message to show must set it after this call.
void ForgetPasswdForm::SlotCheckValid() {
  lb_warning_->clear();
  btn_login_->setEnabled(!busy_ && !mobile_edit_->GetText().isEmpty() &&
                         !passwd_edit_->GetText().isEmpty() && !code_edit_->GetText().isEmpty());
}

void ForgetPasswdForm::SlotGetVerifyCode() { RequestCode(kCodeBySms); }

void ForgetPasswdForm::SlotGetVoiceCode() { RequestCode(kCodeByVoice); }

// Shared by the SMS and voice buttons. Only the mobile number is needed, so an empty code or
// password does not stop the request.
void ForgetPasswdForm::RequestCode(const char* type) {
  if (mobile_edit_->GetText().isEmpty()) {
    lb_warning_->setText(GetLiteralText("please_put_right_account"));
    return;
  }
  lb_warning_->clear();
  emit SignalGetVerifyCode(Utf8(mobile_edit_->GetText()), type);
}

void ForgetPasswdForm::GetVerifyCodeEnd(int code, const std::u16string& message,
                                        const std::string& type) {
  if (code != 0) {
    lb_warning_->setText(QString::fromStdU16String(message));
    return;
  }
  lb_warning_->clear();
  // The text is compared, not the pointer. Any type other than "1" counts down in the voice row.
  if (type == kCodeBySms) {
    code_edit_->StartCountDown();
  } else {
    voice_row_->StartCountDown();
  }
}

// One reset at a time: Return while one is under way sends nothing more.
void ForgetPasswdForm::SlotLogin() {
  if (busy_) {
    return;
  }
  const QString mobile = mobile_edit_->GetText();
  const QString password = passwd_edit_->GetText();
  const QString code = code_edit_->GetText();
  // Lengths 6 and 16 pass, 5 and 17 do not, counted in QString's UTF-16 units. As this comes
  // before the empty-field test, an empty password gets the length warning rather than silence.
  if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength) {
    lb_warning_->setText(GetLiteralText("pwd_limit_num"));
    return;
  }
  // The button is disabled in this case, but the Return key gets here without it.
  if (mobile.isEmpty() || code.isEmpty()) {
    return;
  }
  // Set before the request goes out, so that a callback arriving early cannot have its clearing of
  // the flag undone.
  busy_ = true;
  btn_login_->setEnabled(false);
  // The submitted texts are copied into the callback, so edits made while waiting do not change
  // what the sign-in uses.
  const std::string mobile_text = Utf8(mobile);
  const std::string password_text = Utf8(password);
  GetSignInCalls().reset_password(
      "/password/reset/1", mobile_text, password_text, Utf8(code),
      WeakOnGui<LoginResultCallback>(
          *this, [this, mobile_text, password_text](int result, const std::u16string& message) {
            emit SignalResetPasswdEnd(result, message, mobile_text, password_text);
          }));
}

// On success busy_ stays true, because the sign-in started here is part of the same operation;
// SlotLoginSuccess or SlotLoginFailed clears it.
void ForgetPasswdForm::SlotResetPasswdEnd(int code, std::u16string message, std::string mobile,
                                          std::string password) {
  if (code != 0) {
    // The flag must fall first, as SlotCheckValid keeps the button disabled while it is set.
    busy_ = false;
    SlotCheckValid();
    lb_warning_->setText(QString::fromStdU16String(message));
    return;
  }
  lb_warning_->clear();
  // Only this sign-in carries the country's itemId; the reset request before it has no country. It
  // is read now, so an area code picked during the reset counts.
  GetSignInCalls().login_by_passwd(
      mobile, password,
      WeakOnGui<LoginResultCallback>(
          *this, [this](int, const std::u16string&) { emit SignalLoginSuccess(); }),
      WeakOnGui<LoginResultCallback>(
          *this,
          [this](int result, const std::u16string& text) { emit SignalLoginFailed(result, text); }),
      country_.itemId);
}

void ForgetPasswdForm::SlotLoginSuccess() {
  busy_ = false;
  SlotCheckValid();
  const SignInCalls& calls = GetSignInCalls();
  std::string mobile;
  std::string password;
  // The pair to save comes from the sign-in calls, not from the fields, which may have been edited
  // since. If either part is empty, nothing is saved.
  calls.signed_in_account(&mobile, &password);
  if (!mobile.empty() && !password.empty()) {
    calls.save_account(mobile, password);
  }
  // With an incomplete profile the sign-in has succeeded, but the main window is not asked for; a
  // QR code box is shown instead.
  if (calls.profile_completed()) {
    emit SignalSwitchMainWindow();
  } else {
    ShowQrcodeBoxWindow(GetLiteralTextW("not_become_tutor_use_app"));
  }
}

void ForgetPasswdForm::SlotLoginFailed(int /*code*/, std::u16string message) {
  busy_ = false;
  // Called before the message is set, since it would wipe it.
  SlotCheckValid();
  lb_warning_->setText(QString::fromStdU16String(message));
}

void ForgetPasswdForm::SlotShowAreaCodeList() {
  // sender() names the row only while a signal is being delivered; in a direct call it is null,
  // and the picker then places no popup.
  area_codes_->Show(qobject_cast<LoginLineEdit*>(sender()));
}

// Kept for the later sign-in as well as shown: an areaCode of "86" appears as "+86".
void ForgetPasswdForm::SlotCountrySelected(const Country& country) {
  country_ = country;
  mobile_edit_->SetAreaCode("+" + country.areaCode);
}

void ForgetPasswdForm::keyPressEvent(QKeyEvent* event) {
  // Qt reports the main key as Return and the keypad's as Enter. Both skip the button, so
  // SlotLogin repeats the checks itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SlotLogin();
  }
}
