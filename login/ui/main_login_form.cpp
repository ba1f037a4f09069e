/*
 * Runs the login window, which stacks the sign-in page and the forgotten-password page and carries
 * out the code requests of both. A request asks for the captcha switch, may open a captcha window,
 * then asks for the code, and the result returns to the page shown. One pending flag covers this
 * whole path, so each way out of it has to clear the flag. Leaving for the main window turns off
 * the quit that closing the window otherwise causes.
 */
#include "login/ui/main_login_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <memory>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "login/ui/forget_passwd_form.h"
#include "login/ui/login_form.h"
#include "login/ui/sign_in_calls.h"
#include "login/ui/sign_in_meta_types.h"
#include "login/ui/verify_code_widget.h"
#include "platform/cef/cef_manager.h"
#include "service/api_settings.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

namespace {

// A function-local static exists from its first use, so the opener can be set at any time during
// start-up. It is empty until then, and callers check for that.
std::function<void()>& MainWindowOpener() {
  static std::function<void()> opener;
  return opener;
}

// Quits the application unless another handler is set; setting an empty function makes Quit do
// nothing.
std::function<void()>& QuitHandler() {
  static std::function<void()> quit = [] { QCoreApplication::quit(); };
  return quit;
}

void Quit() {
  if (QuitHandler()) {
    QuitHandler()();
  }
}

}  // namespace

// The opener and the quit handler are shared by the whole process, so setting them also affects a
// window that is already open.
void MainLoginForm::SetMainWindowOpener(std::function<void()> opener) {
  MainWindowOpener() = std::move(opener);
}

void MainLoginForm::SetQuitHandler(std::function<void()> quit) { QuitHandler() = std::move(quit); }

// Only builds the widgets. Window flags, sizes and signal connections wait for InitWindow, so the
// pages' signals go nowhere before that.
MainLoginForm::MainLoginForm(QWidget* parent) : BaseWindow(parent) {
  RegisterSignInMetaTypes();
  BuildForm();
}

MainLoginForm::~MainLoginForm() {
  // The captcha window has no parent, so it would outlive this window if it were not closed here.
  if (captcha_) {
    captcha_->close();
  }
}

void MainLoginForm::BuildForm() {
  setObjectName(QStringLiteral("MainLoginFormUi"));
  auto* main_frame = new QFrame(this);
  fr_main_ = main_frame;
  fr_main_->setObjectName(QStringLiteral("fr_11"));
  FillWhite(fr_main_);

  auto* title_frame = new QFrame(fr_main_);
  title_frame->setObjectName(QStringLiteral("fr_12"));
  title_frame->setFixedHeight(54);
  QLabel* title =
      MakeLabel(QStringLiteral("lb_text_355"), title_frame, QSize(), QStringLiteral("维克萨乐"));
  QLabel* client =
      MakeLabel(QStringLiteral("lb_text_355"), title_frame, QSize(), QStringLiteral("（老师端）"));
  lb_version_ = MakeLabel(QStringLiteral("lb_text_355"), title_frame);
  lb_version_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  btn_min_ = MakeButton(QStringLiteral("btn_min"), title_frame, QSize(20, 20));
  btn_close_ = MakeButton(QStringLiteral("btn_close_2"), title_frame, QSize(20, 20));
  auto* title_row = new QHBoxLayout(title_frame);
  title_row->setSpacing(10);
  title_row->setContentsMargins(29, 0, 16, 0);
  for (QWidget* widget : {static_cast<QWidget*>(title), static_cast<QWidget*>(client),
                          static_cast<QWidget*>(lb_version_), static_cast<QWidget*>(btn_min_),
                          static_cast<QWidget*>(btn_close_)}) {
    title_row->addWidget(widget);
  }

  QLabel* image = MakeLabel(QStringLiteral("lb_login_image"), fr_main_, QSize(338, 228));
  auto* image_column = new QVBoxLayout();
  image_column->setContentsMargins(0, 48, 0, 89);
  image_column->addWidget(image);
  auto* pages_frame = new QFrame(fr_main_);
  pages_frame->setObjectName(QStringLiteral("fr_widgets"));
  pages_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  stacked_layout_ = new QStackedLayout(pages_frame);
  stacked_layout_->setContentsMargins(0, 0, 0, 0);
  // Both pages are made without a parent; adding them to the stacked layout makes them children of
  // pages_frame.
  login_form_ = new LoginForm(nullptr);
  forget_passwd_form_ = new ForgetPasswdForm(nullptr);
  stacked_layout_->addWidget(login_form_);
  stacked_layout_->addWidget(forget_passwd_form_);
  stacked_layout_->setCurrentWidget(login_form_);
  auto* body = new QHBoxLayout();
  body->setSpacing(44);
  body->setContentsMargins(48, 0, 36, 0);
  body->addLayout(image_column);
  body->addWidget(pages_frame, 1);

  auto* main_column = new QVBoxLayout(fr_main_);
  main_column->setSpacing(0);
  main_column->setContentsMargins(0, 0, 0, 0);
  main_column->addWidget(title_frame);
  main_column->addLayout(body, 1);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  // The margin leaves room around the white frame for its shadow, and InitWindow's sizes depend on
  // it.
  column->setContentsMargins(6, 6, 6, 6);
  column->addWidget(fr_main_);
}

void MainLoginForm::InitWindow() {
  GetSignInCalls().prepare_sign_in();
  setWindowTitle(QObject::tr("COMMON_LOGIN_0"));
  setAttribute(Qt::WA_TranslucentBackground);
  // The window deletes itself once closed, so whoever opened it must not keep the pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  // There is no system title bar, which is why the window has its own minimise and close buttons.
  setWindowFlags(Qt::FramelessWindowHint);
  setFixedSize(736, 432);
  // The window's 736 by 432 less the 6-pixel margin on each side: 736 - 12 = 724 and 432 - 12 =
  // 420. A change to one size or to the margin needs the others changed too.
  fr_main_->setFixedSize(724, 420);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), fr_main_);
  lb_version_->setText(QString::fromStdString(ApiSettings::version));
  Connect();
}

// The code requests of both pages meet in one slot, so they share the pending flag.
void MainLoginForm::Connect() {
  connect(btn_min_, &QPushButton::clicked, this, &MainLoginForm::SlotMin);
  connect(btn_close_, &QPushButton::clicked, this, &MainLoginForm::SlotClose);
  connect(login_form_, &LoginForm::SignalSwitchForgetPasswd, this,
          &MainLoginForm::SlotSwitchForgetPasswd);
  connect(login_form_, &LoginForm::SignalSwitchMainWindow, this,
          &MainLoginForm::SlotEnterMainWindow);
  connect(forget_passwd_form_, &ForgetPasswdForm::SignalSwitchMainWindow, this,
          &MainLoginForm::SlotEnterMainWindow);
  connect(forget_passwd_form_, &ForgetPasswdForm::SignalSwitchLogin, this,
          &MainLoginForm::SlotSwitchToLogin);
  connect(login_form_, &LoginForm::SignalGetVerifyCode, this, &MainLoginForm::SlotGetVerifyCode);
  connect(forget_passwd_form_, &ForgetPasswdForm::SignalGetVerifyCode, this,
          &MainLoginForm::SlotGetVerifyCode);
  connect(this, &MainLoginForm::SignalGetVerifyCodeEnd, this, &MainLoginForm::SlotGetVerifyCodeEnd);
  connect(this, &MainLoginForm::SignalOpenGeetestWindow, this,
          &MainLoginForm::SlotOpenGeetestWindow);
}

VerifyCodeWidget* MainLoginForm::CaptchaWindow() const { return captcha_; }

QWidget* MainLoginForm::CurrentPage() const { return stacked_layout_->currentWidget(); }

void MainLoginForm::SlotMin() { showMinimized(); }

// Logs out the clients before quitting, and calls the quit handler directly instead of closing the
// window.
void MainLoginForm::SlotClose() {
  GetSignInCalls().logout_all_clients();
  Quit();
}

// Empties the page before it is shown, so nothing from an earlier visit remains. The way back
// leaves the sign-in page as it was.
void MainLoginForm::SlotSwitchForgetPasswd() {
  forget_passwd_form_->Reset();
  stacked_layout_->setCurrentWidget(forget_passwd_form_);
}

void MainLoginForm::SlotSwitchToLogin() { stacked_layout_->setCurrentWidget(login_form_); }

void MainLoginForm::SlotEnterMainWindow() {
  GetSignInCalls().enter_main_window();
  // The main window opens before this one closes, so the program is not left without a window; by
  // default Qt quits when the last one closes.
  if (MainWindowOpener()) {
    MainWindowOpener()();
  }
  // Must be set before close(), since closeEvent reads it to decide whether to end the program.
  quit_on_close_ = false;
  close();
}

// The captcha switch of the client configuration decides; -1 (not received
// yet) counts as on. One request at a time: clicks meanwhile are dropped.
void MainLoginForm::SlotGetVerifyCode(std::string mobile, std::string type) {
  if (code_pending_) {
    return;
  }
  // Set before the switch is asked for, so a second click is dropped during that wait as well.
  code_pending_ = true;
  // Has three outcomes: an error ends the request with its message, a nonzero switch such as 1 or
  // -1 opens the captcha, and 0 asks for the code straight away.
  GetSignInCalls().get_captcha_enabled(WeakOnGui<ServerConfig::CaptchaCallback>(
      *this, [this, mobile, type](int code, const std::u16string& message, int enabled) {
        if (code != 0) {
          emit SignalGetVerifyCodeEnd(code, message, type);
        } else if (enabled != 0) {
          emit SignalOpenGeetestWindow(mobile, type);
        } else {
          RequestCode(mobile, type);
        }
      }));
}

// The last step of both paths, with or without the captcha. Success and failure alike end in
// SignalGetVerifyCodeEnd, whose slot clears the pending flag.
void MainLoginForm::RequestCode(const std::string& mobile, const std::string& type) {
  GetSignInCalls().get_verify_code(
      kVerifyCodePath, mobile, type,
      WeakOnGui<VerifyCodeCallback>(
          *this, [this](int code, const std::u16string& message, const std::string& kind) {
            emit SignalGetVerifyCodeEnd(code, message, kind);
          }));
}

void MainLoginForm::SlotOpenGeetestWindow(std::string mobile, std::string type) {
  if (!CefManager::GetInstance()->IsInit()) {
    // The request ends here and no result will follow, so the flag is cleared by hand; otherwise
    // later clicks would be dropped.
    code_pending_ = false;
    ShowMsgBox(GetLiteralTextW("problem_arisen_contact_customer_service"), MsgBoxCallback(),
               GetLiteralTextW("tips"), GetLiteralTextW("known"), std::u16string(), false, true);
    return;
  }
  captcha_ = new VerifyCodeWidget(VerifyCodeWidget::CaptchaUrl(), nullptr);
  captcha_->setWindowModality(Qt::ApplicationModal);
  // Shared by the two callbacks below, so that the destroyed handler can tell an answered captcha
  // from one that was simply closed.
  auto answered = std::make_shared<bool>(false);
  captcha_->SetGeetestCallback(
      ToWeakCallback([this, mobile, type, answered](const std::string& result) {
        *answered = true;
        // The captcha result has to be stored before the code is requested, as it is not among
        // RequestCode's arguments.
        GetSignInCalls().set_geetest_param(result);
        RequestCode(mobile, type);
      }));
  // Closed without a result: nothing is requested and the page may ask again.
  connect(captcha_, &QObject::destroyed, this, [this, answered] {
    // After an answer the code request is still running, so the flag is left for
    // SlotGetVerifyCodeEnd to clear.
    if (!*answered) {
      code_pending_ = false;
    }
  });
  captcha_->show();
}

void MainLoginForm::SlotGetVerifyCodeEnd(int code, std::u16string message, std::string type) {
  code_pending_ = false;
  // The page is chosen when the result arrives, by what is shown at that moment.
  if (CurrentPage() == forget_passwd_form_) {
    forget_passwd_form_->GetVerifyCodeEnd(code, message, type);
  } else {
    login_form_->GetVerifyCodeEnd(code, message, type);
  }
}

// Serves Return when the key event reaches the window itself, for example with the focus outside
// the sign-in page. SlotLogin turns the call away if a sign-in is running or the rows are not
// filled.
void MainLoginForm::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && CurrentPage() == login_form_) {
    login_form_->SlotLogin();
  }
}

// Closing before a sign-in ends the program. The registry entry goes with the
// window, so a later lookup never finds a deleted one.
void MainLoginForm::closeEvent(QCloseEvent* event) {
  UnregisterWindow();
  // Still true when the user closes the window without signing in; SlotEnterMainWindow has cleared
  // it when the main window takes over.
  if (quit_on_close_) {
    Quit();
  }
  event->accept();
}

// Keeps to one login window: if one is registered, it is brought to the front instead of making a
// second. A new one is not stored here, because it deletes itself on close.
void ShowLoginWindow() {
  const std::u16string name = MainLoginForm::kWindowName;
  if (QWidget* open = WindowRegistry::GetInstance().GetWindow(name, name)) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  auto* window = new MainLoginForm(nullptr);
  window->Create();
  window->show();
}
