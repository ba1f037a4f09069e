/*
 * Builds the sign-in windows, their helper boxes and some pop-ups as gallery pages filled with
 * fixed demo input. Pages on a MainLoginForm go through MakeWindow, which installs silent service
 * calls before the window exists; each maker then drives the window's own slots and fields into
 * the state to be pictured. The constants at the end register the makers during static
 * initialisation, and the makers themselves run later, when main asks for their page.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "gallery.h"
#include "login/ui/country_list_widget.h"
#include "login/ui/forget_passwd_form.h"
#include "login/ui/login_form.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/main_login_form.h"
#include "login/ui/show_qrcode_box.h"
#include "login/ui/sign_in_calls.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/hint_form_ex.h"

namespace {

// The windows are shown as they look before any answer: no request leaves.
void UseQuietSignIn() {
  SignInCalls calls;
  // Both result callbacks are dropped, so a sign-in started by a page never gets an answer and the
  // window stays as its maker left it.
  calls.login_by_passwd = [](const std::string&, const std::string&, LoginResultCallback,
                             LoginResultCallback, const std::string&) {};
  calls.login_by_code = calls.login_by_passwd;
  calls.logout_current_account = [] {};
  calls.logout_all_clients = [] {};
  calls.reset_password = [](const std::string&, const std::string&, const std::string&,
                            const std::string&, LoginResultCallback) {};
  calls.get_captcha_enabled = [](const ServerConfig::CaptchaCallback&) {};
  calls.get_verify_code = [](const std::string&, const std::string&, const std::string&,
                             VerifyCodeCallback) {};
  calls.set_geetest_param = [](const std::string&) {};
  calls.country_map = [] { return CountryMap(); };
  // Unlike the other calls that take a callback, this one answers, and does so before it returns
  // rather than later from the event loop.
  calls.load_saved_account = [](SignInCalls::SavedAccountCallback callback) {
    callback("13800138000", "vexa-demo-1");
  };
  calls.save_account = [](const std::string&, const std::string&) {};
  calls.prepare_sign_in = [] {};
  calls.enter_main_window = [] {};
  calls.profile_completed = [] { return true; };
  calls.signed_in_account = [](std::string*, std::string*) {};
  SetSignInCalls(calls);
}

// Installs the quiet calls ahead of the constructor, so that they are already in place for
// whatever the window asks while it is built and in InitWindow. The window has no parent: whoever
// asked for the page owns it.
MainLoginForm* MakeWindow() {
  UseQuietSignIn();
  auto* window = new MainLoginForm(nullptr);
  window->InitWindow();
  return window;
}

QWidget* MakeLoginWindow() {
  MainLoginForm* window = MakeWindow();
  window->GetLoginForm()->SlotSavedAccount("13800138000", "vexa-demo-1");
  return window;
}

// Clicks the real tab button, then feeds two replies with code 0 straight into GetVerifyCodeEnd,
// because the quiet get_verify_code never calls back.
QWidget* MakeLoginWindowCodeTab() {
  MainLoginForm* window = MakeWindow();
  LoginForm* page = window->GetLoginForm();
  page->CodeTab()->click();
  page->MobileEditCode()->Input()->setText("13800138000");
  page->GetVerifyCodeEnd(0, u"", "1");
  page->GetVerifyCodeEnd(0, u"", "2");
  return window;
}

// The failure goes to the slot directly, since the quiet login_by_passwd never reports one.
QWidget* MakeLoginWindowFailed() {
  MainLoginForm* window = MakeWindow();
  window->GetLoginForm()->SlotLoginFail(104, u"密码错误，请重新输入");
  return window;
}

// The order counts: the page is switched to first, its fields are filled next, and SlotLogin comes
// last so that it finds them filled. The quiet reset_password gives no answer that could move the
// page on.
QWidget* MakeResetPage() {
  MainLoginForm* window = MakeWindow();
  window->SlotSwitchForgetPasswd();
  ForgetPasswdForm* page = window->GetForgetPasswdForm();
  page->MobileEdit()->Input()->setText("13800138000");
  page->PasswordEdit()->Input()->setText("abc");
  page->SlotLogin();
  return window;
}

QWidget* MakeCountryList() {
  auto* list = new CountryListWidget(nullptr);
  // Each row repeats the key of its group as its first value: group 1 holds two countries, group
  // 26 holds one.
  list->LoadCountries({{1, {{1, "1", u"阿根廷", "54"}, {1, "2", u"澳大利亚", "61"}}},
                       {26, {{26, "3", u"中国", "86"}}}});
  list->setFixedWidth(270);
  list->List()->setCurrentRow(2);
  return list;
}

QWidget* MakeQrcodeBox() {
  auto* box = new ShowQrcodeBox(u"电脑端暂不支持注册，请使用维克萨乐APP注册", nullptr);
  box->InitWindow();
  return box;
}

QWidget* MakeQuestionPopUp() {
  auto* pop_up = new ConfirmationPopUpForm(nullptr);
  // The gallery deletes the widget itself once the picture is taken. With delete-on-close left on,
  // closing the pop-up would free it first and leave the gallery with a dangling pointer.
  pop_up->setAttribute(Qt::WA_DeleteOnClose, false);
  pop_up->SetTitle(u"提示");
  pop_up->SetHeadline(u"确定要删除这个文件夹吗？");
  pop_up->SetContent(u"文件夹中的课件将一并删除。");
  pop_up->ShowTextPage();
  return pop_up;
}

QWidget* MakeInputPopUp() {
  auto* pop_up = new ConfirmationPopUpForm(nullptr);
  pop_up->setAttribute(Qt::WA_DeleteOnClose, false);
  pop_up->SetTitle(u"新建文件夹");
  pop_up->SetInputLabel(u"文件夹名称");
  return pop_up;
}

QWidget* MakeHintForm() {
  return new HintFormEx(368, 206, QStringLiteral("提示"),
                        QStringLiteral("确定要清除缓存吗？清除后需要重新下载课件。"), false,
                        HintFormEx::AnswerCallback(), true, nullptr);
}

// These run before main, so they may store a function pointer but not call it: Qt does not allow
// widgets before the QApplication exists.
const bool kLogin = RegisterGalleryPage("login_window", &MakeLoginWindow);
const bool kCodeTab = RegisterGalleryPage("login_window_code_tab", &MakeLoginWindowCodeTab);
const bool kFailed = RegisterGalleryPage("login_window_failed", &MakeLoginWindowFailed);
const bool kReset = RegisterGalleryPage("login_window_reset_page", &MakeResetPage);
const bool kCountries = RegisterGalleryPage("login_country_list", &MakeCountryList);
const bool kQrcode = RegisterGalleryPage("login_qrcode_box", &MakeQrcodeBox);
const bool kQuestion = RegisterGalleryPage("confirmation_pop_up_question", &MakeQuestionPopUp);
const bool kInput = RegisterGalleryPage("confirmation_pop_up_input", &MakeInputPopUp);
const bool kHint = RegisterGalleryPage("hint_form", &MakeHintForm);

}  // namespace
