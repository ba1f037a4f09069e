/*
 * Runs the sign-in page: a password tab and an SMS-code tab above one shared warning label and one
 * login button. Edits in the rows reach SlotCheckValid, which decides whether the button can be
 * pressed. SlotLogin locks the inputs and hands the texts to the sign-in calls; their callbacks
 * come back as signals whose slots unlock the page. Code requests leave through
 * SignalGetVerifyCode, and their results return through GetVerifyCodeEnd. The constructor depends
 * on its order: build the widgets, connect them, then load the saved account.
 */
#include "login/ui/login_form.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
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

// These values travel with a code request and come back with its result, where GetVerifyCodeEnd
// compares them to pick the count-down to start.
const char kLoginCodeBySms[] = "1";
const char kLoginCodeByVoice[] = "2";
// The popup opens this far below the mapped row point.
const int kLoginAreaCodeDrop = 54;

// Passing the tab to the layout's constructor installs the layout on it, so widgets added to the
// column later become children of the tab.
QVBoxLayout* TabColumn(QWidget* tab) {
  auto* column = new QVBoxLayout(tab);
  column->setSpacing(4);
  column->setContentsMargins(0, 14, 0, 0);
  return column;
}

std::string LoginUtf8(const QString& text) { return text.toStdString(); }

}  // namespace

LoginForm::LoginForm(QWidget* parent) : QWidget(parent) {
  RegisterSignInMetaTypes();
  BuildForm();
  Connect();
  // The callback only emits SignalSavedAccount, so the load has to wait until Connect has tied
  // that signal to SlotSavedAccount; an earlier answer would reach nobody.
  GetSignInCalls().load_saved_account(
      ToWeakCallback([this](const std::string& account, const std::string& password) {
        emit SignalSavedAccount(account, password);
      }));
}

LoginForm::~LoginForm() = default;

// Creates the four input rows before the tabs, because BuildPasswordTab and BuildCodeTab put those
// rows into their columns. The rows start as children of the form and are reparented when the tab
// layouts take them.
void LoginForm::BuildForm() {
  setObjectName(QStringLiteral("LoginFormUi"));
  mobile_edit_1_ = new LoginLineEdit(EDIT_MOBILE, this);
  mobile_edit_2_ = new LoginLineEdit(EDIT_MOBILE, this);
  passwd_edit_ = new LoginLineEdit(EDIT_PASSWD, this);
  code_edit_ = new LoginLineEdit(EDIT_CODE, this);

  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFixedHeight(280);
  btn_login_passwd_ =
      MakeButton(QStringLiteral("btn_tab_login"), frame, QSize(80, 28), QStringLiteral("账户登录"));
  btn_login_msg_ = MakeButton(QStringLiteral("btn_tab_login"), frame, QSize(120, 28),
                              QStringLiteral("短信验证码登录"));
  for (QPushButton* tab : {btn_login_passwd_, btn_login_msg_}) {
    tab->setCheckable(true);
  }
  // A QButtonGroup is exclusive by default, so checking one tab button unchecks the other.
  button_group_ = new QButtonGroup(this);
  button_group_->addButton(btn_login_passwd_);
  button_group_->addButton(btn_login_msg_);
  // Matches the stack, which shows the first page added to it, the password tab. Connect has not
  // run yet, so this starts no slot.
  btn_login_passwd_->setChecked(true);
  auto* tabs = new QHBoxLayout();
  tabs->setSpacing(24);
  tabs->addWidget(btn_login_passwd_);
  tabs->addWidget(btn_login_msg_);
  tabs->addStretch();

  stack_ = new QStackedWidget(frame);
  stack_->setObjectName(QStringLiteral("stackedWidget"));
  wid_passwd_ = BuildPasswordTab();
  wid_msg_ = BuildCodeTab();
  stack_->addWidget(wid_passwd_);
  stack_->addWidget(wid_msg_);

  lb_waring_ = MakeLabel(QStringLiteral("lb_text_357"), frame, QSize(0, 30));
  lb_waring_->setAlignment(Qt::AlignCenter);
  // Failure messages passed in from the sign-in calls land here; plain text keeps any markup in
  // them from being rendered.
  lb_waring_->setTextFormat(Qt::PlainText);
  btn_login_ = MakeButton(QStringLiteral("btn_22"), frame, QSize(250, 52), QStringLiteral("登录"));
  // The rows start empty, so there is nothing to submit until SlotCheckValid finds the shown tab
  // filled.
  btn_login_->setEnabled(false);
  QLabel* tip =
      MakeLabel(QStringLiteral("lb_text_356"), frame, QSize(), QStringLiteral("没有账号？"));
  btn_register_ =
      MakeButton(QStringLiteral("btn_text_3"), frame, QSize(), QStringLiteral("立即注册"));
  auto* register_row = new QHBoxLayout();
  register_row->addStretch();
  register_row->addWidget(tip);
  register_row->addWidget(btn_register_);
  register_row->addStretch();

  auto* frame_column = new QVBoxLayout(frame);
  frame_column->setContentsMargins(0, 0, 0, 0);
  frame_column->setSpacing(0);
  frame_column->addLayout(tabs);
  frame_column->addWidget(stack_);
  frame_column->addWidget(lb_waring_);
  frame_column->addWidget(btn_login_, 0, Qt::AlignHCenter);
  frame_column->addLayout(register_row);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch();
  column->addWidget(frame);
  column->addStretch();

  area_codes_ = new AreaCodePicker(this, kLoginAreaCodeDrop);
}

QWidget* LoginForm::BuildPasswordTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("wid_passwd"));
  radio_remem_passwd_ = new QRadioButton(QStringLiteral("记住密码"), tab);
  radio_remem_passwd_->setObjectName(QStringLiteral("rbtn_1"));
  radio_remem_passwd_->setCursor(Qt::PointingHandCursor);
  btn_forget_passwd_ =
      MakeButton(QStringLiteral("btn_login_text"), tab, QSize(), QStringLiteral("忘记密码？"));
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 10, 0, 0);
  row->addWidget(radio_remem_passwd_);
  row->addStretch();
  row->addWidget(btn_forget_passwd_);
  QVBoxLayout* column = TabColumn(tab);
  column->addWidget(mobile_edit_1_);
  column->addWidget(passwd_edit_);
  column->addLayout(row);
  column->addStretch();
  return tab;
}

QWidget* LoginForm::BuildCodeTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("wid_msg"));
  voice_row_ = new VoiceCodeRow(tab);
  QVBoxLayout* column = TabColumn(tab);
  column->addWidget(mobile_edit_2_);
  column->addWidget(code_edit_);
  column->addWidget(voice_row_);
  column->addStretch();
  return tab;
}

// Needs every widget from BuildForm to exist. Slots tied to the same signal run in the order they
// were connected, which matters for the first mobile row, as it has three.
void LoginForm::Connect() {
  connect(button_group_, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &LoginForm::SlotSwitchPage);
  connect(voice_row_, &VoiceCodeRow::SignalGetVoiceCode, this, &LoginForm::SlotGetVoiceCode);
  connect(btn_login_, &QPushButton::clicked, this, &LoginForm::SlotLogin);
  // Connected ahead of the loop below, so a changed account has already emptied the password when
  // SlotCheckValid reads the rows for this change.
  connect(mobile_edit_1_, &LoginLineEdit::SignalTextChanged, this, &LoginForm::SlotClearPassed);
  for (LoginLineEdit* row : {mobile_edit_1_, mobile_edit_2_, passwd_edit_, code_edit_}) {
    connect(row, &LoginLineEdit::SignalTextChanged, this, &LoginForm::SlotCheckValid);
    connect(row, &LoginLineEdit::SignalTextChanged, this, &LoginForm::SlotLogoutCurrentAccount);
  }
  for (LoginLineEdit* row : {mobile_edit_1_, mobile_edit_2_}) {
    connect(row, &LoginLineEdit::SignalBtnActionLeftClicked, this,
            &LoginForm::SlotShowAreaCodeList);
  }
  connect(code_edit_, &LoginLineEdit::SignalBtnActionClicked, this, &LoginForm::SlotGetVerifyCode);
  connect(btn_register_, &QPushButton::clicked, this, &LoginForm::SlotShowQrcodeBox);
  connect(btn_forget_passwd_, &QPushButton::clicked, this, &LoginForm::SignalSwitchForgetPasswd);
  // The form listens to its own result signals, so the sign-in callbacks need only emit and the
  // page is updated in the slots.
  connect(this, &LoginForm::SignalLoginSuccess, this, &LoginForm::SlotLoginSuccess);
  connect(this, &LoginForm::SignalLoginFailed, this, &LoginForm::SlotLoginFail);
  connect(area_codes_, &AreaCodePicker::SignalCountrySelected, this,
          &LoginForm::SlotCountrySelected);
  connect(this, &LoginForm::SignalSavedAccount, this, &LoginForm::SlotSavedAccount);
}

// The account's text change empties the password row, so the password comes last.
void LoginForm::SlotSavedAccount(std::string account, std::string password) {
  // With no remembered account the page stays as built, and the remember button stays unchecked.
  if (account.empty()) {
    return;
  }
  // Keeps the choice in force: the next successful sign-in saves the account again instead of
  // passing empty strings.
  radio_remem_passwd_->setChecked(true);
  const std::u16string text = QString::fromStdString(account).toStdU16String();
  // Setting text sends the same change signals as typing, so these calls also run SlotCheckValid
  // and SlotLogoutCurrentAccount.
  mobile_edit_1_->SetTextAndData(text, QVariant());
  mobile_edit_2_->SetTextAndData(text, QVariant());
  passwd_edit_->SetTextAndData(QString::fromStdString(password).toStdU16String(), QVariant());
}

bool LoginForm::IsPasswordTabShown() const { return stack_->currentWidget() == wid_passwd_; }

// Any button other than the code tab's selects the password page. The check runs again because the
// login button depends on the rows of the page now shown.
void LoginForm::SlotSwitchPage(QAbstractButton* button) {
  stack_->setCurrentWidget(button == btn_login_msg_ ? wid_msg_ : wid_passwd_);
  SlotCheckValid();
}

// Looks only at the shown tab: a filled password tab does not enable the button while the code tab
// is open. It also drops the last warning and closes an open QR-code box, since both belong to the
// state before the edit.
void LoginForm::SlotCheckValid() {
  lb_waring_->clear();
  const bool filled =
      IsPasswordTabShown()
          ? !mobile_edit_1_->GetText().isEmpty() && !passwd_edit_->GetText().isEmpty()
          : !mobile_edit_2_->GetText().isEmpty() && !code_edit_->GetText().isEmpty();
  btn_login_->setEnabled(filled);
  if (ShowQrcodeBox* box = GetShowQrcodeBox()) {
    box->close();
  }
}

// A password belongs to the account it was typed for, so it goes when the first mobile row
// changes. If it was already empty, no further change signal follows.
void LoginForm::SlotClearPassed() { passwd_edit_->SetTextAndData(std::u16string(), QVariant()); }

void LoginForm::SlotLogoutCurrentAccount() { GetSignInCalls().logout_current_account(); }

// sender() tells which mobile row was clicked, so the popup can be placed at that row. The slot
// therefore has to be reached through a row's signal; in a direct call sender() is null.
void LoginForm::SlotShowAreaCodeList() {
  area_codes_->Show(qobject_cast<LoginLineEdit*>(sender()));
}

void LoginForm::SlotCountrySelected(const Country& country) {
  // Kept for SlotLogin, which sends the country's itemId. Both tabs show the same code: an
  // areaCode of "86" becomes "+86" in each row.
  country_ = country;
  const std::string code = "+" + country.areaCode;
  mobile_edit_1_->SetAreaCode(code);
  mobile_edit_2_->SetAreaCode(code);
}

void LoginForm::SlotGetVerifyCode() { RequestCode(kLoginCodeBySms); }

void LoginForm::SlotGetVoiceCode() { RequestCode(kLoginCodeByVoice); }

// Both code buttons use the SMS tab's mobile number; the area code is not sent.
void LoginForm::RequestCode(const char* type) {
  // Checks for an empty number only; any other text goes on to the window.
  if (mobile_edit_2_->GetText().isEmpty()) {
    lb_waring_->setText(GetLiteralText("please_put_right_account"));
    return;
  }
  lb_waring_->clear();
  emit SignalGetVerifyCode(LoginUtf8(mobile_edit_2_->GetText()), type);
}

// A failure shows its message and starts no count-down, so the user can ask again at once. On
// success type "1" starts the code row's count-down, and any other type the voice row's.
void LoginForm::GetVerifyCodeEnd(int code, const std::u16string& message, const std::string& type) {
  if (code != 0) {
    lb_waring_->setText(QString::fromStdU16String(message));
    return;
  }
  lb_waring_->clear();
  if (type == kLoginCodeBySms) {
    code_edit_->StartCountDown();
  } else {
    voice_row_->StartCountDown();
  }
}

// Leaves the login button alone, since its state also depends on whether the rows are filled. The
// tab buttons set here double as the busy mark that SlotLogin reads.
void LoginForm::SetInputsEnabled(bool enabled) {
  for (LoginLineEdit* row : {mobile_edit_1_, mobile_edit_2_, passwd_edit_, code_edit_}) {
    row->SetInputDisabled(!enabled);
  }
  btn_login_passwd_->setEnabled(enabled);
  btn_login_msg_->setEnabled(enabled);
}

// While a sign-in runs the rows are disabled; Return then starts no second one.
void LoginForm::SlotLogin() {
  // A disabled tab button means a sign-in is already running.
  if (!btn_login_passwd_->isEnabled()) {
    return;
  }
  SetInputsEnabled(false);
  // Both callbacks are bound weakly to the form and only emit signals; the matching slots do the
  // unlocking.
  LoginResultCallback on_success = WeakOnGui<LoginResultCallback>(
      *this, [this](int, const std::u16string&) { emit SignalLoginSuccess(); });
  LoginResultCallback on_failure = WeakOnGui<LoginResultCallback>(
      *this,
      [this](int code, const std::u16string& message) { emit SignalLoginFailed(code, message); });
  const SignInCalls& calls = GetSignInCalls();
  // The rows are checked again because Return gets here without passing through the login button,
  // even while that button is disabled.
  if (IsPasswordTabShown() && !mobile_edit_1_->GetText().isEmpty() &&
      !passwd_edit_->GetText().isEmpty()) {
    calls.login_by_passwd(LoginUtf8(mobile_edit_1_->GetText()), LoginUtf8(passwd_edit_->GetText()),
                          on_success, on_failure, country_.itemId);
    btn_login_->setEnabled(false);
  } else if (!IsPasswordTabShown() && !mobile_edit_2_->GetText().isEmpty() &&
             !code_edit_->GetText().isEmpty()) {
    calls.login_by_code(LoginUtf8(mobile_edit_2_->GetText()), LoginUtf8(code_edit_->GetText()),
                        on_success, on_failure, country_.itemId);
    btn_login_->setEnabled(false);
  } else {
    // Nothing was sent, so no callback will come to undo the lock; it has to be undone here.
    SetInputsEnabled(true);
  }
}

// The rows lost the keyboard when they were disabled for the sign-in; it goes
// back to the password or code, which the teacher types again.
void LoginForm::SlotLoginFail(int /*code*/, std::u16string message) {
  // Has to come before setFocus, because a disabled widget cannot take the keyboard.
  SetInputsEnabled(true);
  btn_login_->setEnabled(true);
  lb_waring_->setText(QString::fromStdU16String(message));
  LoginLineEdit* secret = IsPasswordTabShown() ? passwd_edit_ : code_edit_;
  secret->Input()->setFocus(Qt::OtherFocusReason);
}

void LoginForm::SlotLoginSuccess() {
  SetInputsEnabled(true);
  btn_login_->setEnabled(true);
  const SignInCalls& calls = GetSignInCalls();
  if (radio_remem_passwd_->isChecked()) {
    std::string mobile;
    std::string password;
    // The pair to remember comes from the sign-in calls, not from the rows, so it does not depend
    // on which tab was used. If either part is empty, nothing is saved.
    calls.signed_in_account(&mobile, &password);
    if (!mobile.empty() && !password.empty()) {
      calls.save_account(mobile, password);
    }
  } else {
    // Signing in with the remember button off passes an empty pair; an empty account that is
    // loaded later is ignored by SlotSavedAccount.
    calls.save_account(std::string(), std::string());
  }
  // With an incomplete profile the main window is not opened: the page stays, unlocked, behind a
  // box with the reason. Editing a row afterwards logs the current account out.
  if (calls.profile_completed()) {
    emit SignalSwitchMainWindow();
  } else {
    ShowQrcodeBoxWindow(GetLiteralTextW("not_become_tutor_use_app"));
  }
}

void LoginForm::SlotShowQrcodeBox() {
  ShowQrcodeBoxWindow(GetLiteralTextW("not_support_registrae_use_app"));
}

// Return pressed in an input row bubbles up to the form. The base handler is not called, so the
// event stays accepted and does not travel on to the login window, which handles the same keys.
void LoginForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SlotLogin();
  }
}
