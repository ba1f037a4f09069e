/*
 * Shows a web address in a small frameless window with its own title bar and keeps at most one
 * such window in use through ShowWebPage. The constructor only stores the address; InitWindow
 * builds the bar and the browser view that loads it, and the view's callbacks then update the
 * title and the back and forward buttons. A blank local page, made in the background, is what the
 * view shows for an empty address and on closing. Showing the window darkens the main window, and
 * closing it lifts that again.
 */
#include "ui_kit/web_page.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "platform/cef/cef_manager.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/custom_cef_view.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/web_page_invoker.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_placement.h"
#include "ui_kit/window_registry.h"

namespace {

const int kWebPageWidth = 350;
const int kWebPageHeight = 620;
const int kWebTitleHeight = 43;

// Without a working browser the teacher is told so and no window opens.
void ShowBrowserUnavailable() {
  auto* notice = new ConfirmationPopUpForm(nullptr);
  notice->SetTitle(GetLiteralTextW("tips"));
  notice->SetContent(GetLiteralTextW("web_page_initialization_failed_try"));
  notice->ShowTextPage();
  notice->HideHeadline();
  notice->HideLeftButton();
  notice->SetRightButtonText(GetLiteralTextW("confirm"));
  notice->show();
}

}  // namespace

// Only the struct belongs to the unique_ptr; the widgets and layouts in it are owned by their Qt
// parents and go with the window.
struct WebPage::WebPageUi {
  QWidget* wid_main = nullptr;
  QWidget* wid_title = nullptr;
  QVBoxLayout* layout_main = nullptr;
  QHBoxLayout* layout_title = nullptr;
  QPushButton* btn_pre = nullptr;
  QPushButton* btn_next = nullptr;
  QPushButton* btn_close = nullptr;
  QLabel* lb_title = nullptr;
};

WebPage::WebPage(const std::string& url, QWidget* parent)
    : BaseWindow(parent), ui_(std::make_unique<WebPageUi>()), url_(QString::fromStdString(url)) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kWebPageWidth, kWebPageHeight);
  // The window deletes itself once closed, so ShowWebPage can create it without keeping a pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Form"));
}

WebPage::~WebPage() = default;

std::u16string WebPage::GetWindowClassName() const { return kWindowName; }

std::u16string WebPage::GetWindowId() const { return kWindowName; }

void WebPage::InitWindow() {
  WebPageUi& ui = *ui_;
  ui.wid_main = new QWidget(this);
  ui.wid_main->setFixedSize(kWebPageWidth, kWebPageHeight);
  ui.wid_main->move(0, 0);
  SetObjectNameAndRefresh(ui.wid_main, QStringLiteral("wid_5"));
  ui.wid_title = new QWidget(ui.wid_main);
  ui.wid_title->setFixedHeight(kWebTitleHeight);
  ui.wid_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  SetObjectNameAndRefresh(ui.wid_title, QStringLiteral("wid_13"));

  ui.layout_main = new QVBoxLayout(ui.wid_main);
  ui.layout_main->setSpacing(0);
  ui.layout_main->setContentsMargins(0, 0, 0, 0);
  ui.layout_main->addWidget(ui.wid_title);

  view_ = new CustomCefView(url_, this);
  ui.layout_main->addWidget(view_);
  // The page gets this small object rather than the window itself, under the name given here. It
  // is a child of the window and is freed with it.
  view_->registerInvoker(QString::fromUtf16(kWindowName), new WebPageInvoker(this));
  view_->SetLoadEndCallback(ToWeakCallback([this](int /*status*/) { UpdateNavButtons(); }));
  view_->SetTitleCallback(
      ToWeakCallback([this](const std::string& title) { SetTitleText(title); }));

  // Kept out of the layout and as wide as the window, so the title stays centred whatever the
  // buttons take up. It is made before the buttons, which therefore lie above it and receive their
  // clicks.
  ui.lb_title = MakeLabel("lb_text_302", ui.wid_title, QSize(kWebPageWidth, kWebTitleHeight));
  ui.lb_title->move(0, 0);
  ui.lb_title->setAlignment(Qt::AlignCenter);

  ui.layout_title = new QHBoxLayout(ui.wid_title);
  ui.layout_title->setSpacing(12);
  ui.layout_title->setContentsMargins(17, 0, 15, 0);
  ui.btn_pre = MakeButton("btn_poster_pre", ui.wid_title, QSize(10, 17));
  ui.btn_next = MakeButton("btn_poster_next", ui.wid_title, QSize(10, 17));
  ui.btn_close = MakeButton("btn_poster_close", ui.wid_title, QSize(15, 15));
  ui.layout_title->addWidget(ui.btn_pre);
  ui.layout_title->addWidget(ui.btn_next);
  ui.layout_title->addStretch();
  ui.layout_title->addWidget(ui.btn_close);

  connect(ui.btn_close, &QPushButton::clicked, this, &QWidget::close);
  connect(ui.btn_pre, &QPushButton::clicked, this, &WebPage::SlotBtnPreWeb);
  connect(ui.btn_next, &QPushButton::clicked, this, &WebPage::SlotBtnNextWeb);
  // There is no history to move through yet; UpdateNavButtons sets both each time a load ends.
  ui.btn_next->setEnabled(false);
  ui.btn_pre->setEnabled(false);
  MakeEmptyPage();
}

void WebPage::Navigate(const std::string& url) {
  if (url.empty()) {
    NavigateToEmptyPage();
    return;
  }
  // Withdraws a blank page still being waited for, or its completion would replace the address
  // opened here.
  empty_page_wanted_ = false;
  if (view_ != nullptr) {
    view_->navigateToUrl(QString::fromStdString(url));
  }
}

std::u16string WebPage::EmptyPagePath() { return GetFilesDir() + UTF8ToUTF16(kEmptyPageName); }

// A fresh profile has no files folder yet; the blank page must still exist. Made on
// the helper thread, so a blank page asked for before then is shown once it is made.
void WebPage::MakeEmptyPage() {
  // Both paths are worked out here and copied into the task, so the disk work uses nothing of the
  // window.
  const std::u16string folder = GetFilesDir();
  const std::u16string path = EmptyPagePath();
  PostDiskWork(
      *this,
      [folder, path] {
        // An existing file is left alone, so the page is written only when it is missing.
        if (!FilePathExists(path, false)) {
          CreateDirectoryRecursive(folder);
          WriteStringToFile(path, "");
        }
        return true;
      },
      [this](bool) {
        empty_page_made_ = true;
        // A request that came too early is carried out now; if Navigate was given a real address
        // since then, the flag is already cleared.
        if (empty_page_wanted_) {
          NavigateToEmptyPage();
        }
      });
}

void WebPage::NavigateToEmptyPage() {
  // Remembers the request only while the file is not ready. Before that, the flag becomes true and
  // nothing loads; afterwards it becomes false and the page opens at once.
  empty_page_wanted_ = !empty_page_made_;
  if (view_ != nullptr && empty_page_made_) {
    view_->navigateToUrl(QString::fromStdU16String(EmptyPagePath()));
  }
}

void WebPage::SetTitleText(const std::string& title) {
  // A page without a title is reported under its file name, so the blank page would otherwise show
  // "empty_page.html" in the bar.
  ui_->lb_title->setText(title == kEmptyPageName ? QString() : QString::fromStdString(title));
}

void WebPage::UpdateNavButtons() {
  // The view can be gone before the window, and the guarded pointer is null then.
  if (view_ == nullptr) {
    return;
  }
  ui_->btn_next->setEnabled(view_->browserCanGoForward());
  ui_->btn_pre->setEnabled(view_->browserCanGoBack());
}

void WebPage::toGrabOrders() {}

void WebPage::toCreateCourse() {}

QString WebPage::getAuth() { return QString(); }

void WebPage::SlotBtnPreWeb() {
  if (view_ != nullptr) {
    view_->browserGoBack();
  }
}

void WebPage::SlotBtnNextWeb() {
  if (view_ != nullptr) {
    view_->browserGoForward();
  }
}

void WebPage::showEvent(QShowEvent* event) {
  // Centred before the base class handles the event; without a main window the position is left as
  // it is.
  if (QWidget* main_window = MainWindowOwner()) {
    CentreOnOwner(this, main_window);
  }
  MainWindowSetBlack(true);
  BaseWindow::showEvent(event);
}

void WebPage::closeEvent(QCloseEvent* event) {
  NavigateToEmptyPage();
  // Pairs with the darkening in showEvent; without it the main window would stay covered after
  // this one is gone.
  MainWindowSetBlack(false);
  BaseWindow::closeEvent(event);
}

void ShowWebPage(const std::string& url) {
  if (url.empty()) {
    MainWindowSetBlack(false);
    return;
  }
  // Checked before any window is looked up or made, so without a browser the user gets only the
  // notice.
  if (!CefManager::GetInstance()->IsInit()) {
    ShowBrowserUnavailable();
    return;
  }
  const std::u16string name = WebPage::kWindowName;
  // The class name and the id are the same string, so one lookup finds the open window, which is
  // then reused with its history.
  if (auto* open = qobject_cast<WebPage*>(WindowRegistry::GetInstance().GetWindow(name, name))) {
    open->Navigate(url);
    open->activateWindow();
    return;
  }
  auto* page = new WebPage(url, nullptr);
  page->Create();
  page->show();
}
