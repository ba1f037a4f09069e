/*
 * Builds the main window, switches its pages and runs the sign-out and exit sequence. Pages come
 * from a table of optional hooks indexed by page number, and the same number indexes the widget
 * array, the stacked layout and the left-bar selection. Switch requests arrive through the
 * TransferStation signal and end in SlotSwitchPage, which also handles the outage page and the
 * history. Account observers on service threads set atomic flags and emit signals, and the slots
 * then touch widgets on the GUI thread. InitWindow has to build frame, pages and connections in
 * that order, and closeEvent does its work a single time.
 */
#include "shell/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QStyleOption>
#include <QSystemTrayIcon>

#include "foundation/cache_cleaner.h"
#include "foundation/cache_settings.h"
#include "foundation/client_log_event.h"
#include "foundation/constants.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/system_report.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "platform/cef/cef_manager.h"
#include "service/api/api_bury_point.h"
#include "service/api_caller.h"
#include "service/api_error_callback.h"
#include "service/current_user_info.h"
#include "service/server_time_manager.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "shell/main_window/advert_api.h"
#include "shell/main_window/main_left_bar_form_ex.h"
#include "shell/main_window/main_top_bar_form_ex.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "shell/main_window/poster.h"
#include "shell/navigation/stack_widget_manager.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/leftbar_button.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/main_window_key_relay.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/net_outage_form_ex.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kLoadingDelayMs = 500;
// Microseconds, so 2000000 is a wait of two seconds.
constexpr int64_t kSystemReportDelayUs = 2000000;

// Gives null for a page number outside the hook table, so code that takes a page from elsewhere
// tests the result before looking at a hook. The hooks themselves may be empty too and need their
// own test.
const MainWindowPage* SlotOf(int page) {
  if (page < 0 || page >= kPluggablePageCount) {
    return nullptr;
  }
  return &GetMainWindowPages()[page];
}

// One row of the tray menu. The icon is a bare file name that CreateTrayMenu completes with its
// folder, and a null slot makes it add a separator without reading the other two fields.
struct TrayEntry {
  QString text;
  const char* icon;
  void (MainWindow::*slot)();
};

// Entry 3 is the only one from the text table; an empty slot is the separator.
std::vector<TrayEntry> TrayEntries() {
  // The order here is the order in the menu.
  return {
      {QObject::tr("MAIN_WINDOW_Q_PERSONINFO_"), "person_icon_normal.png",
       &MainWindow::SlotTrayMenuPersonInfo},
      {QObject::tr("MAIN_WINDOW_Q_WALLET"), "wallet_icon_normal.png",
       &MainWindow::SlotTrayMenuWallet},
      {GetLiteralText("setting"), "setting_normal.png", &MainWindow::SlotTrayMenuSet},
      {QObject::tr("MAIN_WINDOW_Q_FEEDBACK"), "feedback_icon_normal.png",
       &MainWindow::SlotTrayMenuFeedback},
      {QObject::tr("MAIN_WINDOW_Q_NOTE"), "note_icon_normal.png", &MainWindow::SlotTrayMenunote},
      {QString(), nullptr, nullptr},
      {QObject::tr("MAIN_WINDOW_Q_CACHE"), "cache_icon_normal.png", &MainWindow::SlotTrayMenuCache},
      {QObject::tr("MAIN_WINDOW_Q_EXIT"), "quit_normal.png", &MainWindow::SlotTrayMenuExit},
  };
}

}  // namespace

// The window's name serves as both class name and id in the registry. The cast gives null for a
// missing window and also for one of another type.
MainWindow* GetMainWindow() {
  return qobject_cast<MainWindow*>(
      WindowRegistry::GetInstance().GetWindow(MainWindow::kWindowName, MainWindow::kWindowName));
}

void ShowMainWindow() {
  if (MainWindow* open = GetMainWindow()) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  // The pointer is not kept here; later callers find the window through GetMainWindow.
  auto* window = new MainWindow(nullptr);
  window->Create();
  window->show();
}

// Runs only the two engine hooks. The widget pointers stay null until InitWindow, so the methods
// that use them must not be called before it.
MainWindow::MainWindow(QWidget* parent) : BaseWindow(parent) {
  GetMainWindowServices().init_agora_engine.Run();
  GetMainWindowServices().init_im_controller.Run();
}

MainWindow::~MainWindow() {
  // Deleted without a close, it must not stay reachable through the UI kit.
  if (!exited_) {
    SetMainWindowAccess({});
  }
  // The observers were registered with callbacks into this object, so they are taken off here
  // whether or not the window was closed first.
  for (const auto& remove : observer_removals_) {
    remove();
  }
}

void MainWindow::InitWindow() {
  tray_icon_ = new QSystemTrayIcon(QIcon(QString::fromLatin1(kAppIconPath)), this);
  tray_icon_->setToolTip(QObject::tr("COMMON_VEXA"));
  connect(tray_icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { SlotTrayActivated(reason); });
  CreateTrayMenu();
  AttachTrayMenu();
  tray_icon_->show();

  setObjectName("MainWindow");
  setFocusPolicy(Qt::StrongFocus);
  setWindowTitle(QObject::tr("COMMON_VEXA"));
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  // The order matters from here on: pages are created inside the page area that BuildFrame makes,
  // ConnectSignals needs the top bar, and the poster exists before the request whose answer fills
  // it is sent.
  BuildFrame();
  top_bar_->UpdateNavigationButtons();
  BuildPages();
  ConnectSignals();
  poster_ = new Poster(this);
  StartRequests();
  const CurrentUserInfo& user = CurrentUserInfo::GetInstance();
  // Portrait and name are read once from the signed-in user; a later change to either has to be
  // set on the top bar again.
  top_bar_->SetHeadPortraitUrl(user.GetPortraitUrl());
  top_bar_->SetUserName(user.GetName());
  left_bar_->SetTrialCourseHandler([] { GetMainWindowServices().apply_trial_course.Run(); });
  for (int page = 0; page < kPluggablePageCount; ++page) {
    // Runs after BuildPages because the hook receives the finished page widget. The loop stays
    // inside the table, so SlotOf cannot return null here.
    if (SlotOf(page)->set_background_style) {
      SlotOf(page)->set_background_style(pages_[page], "wid_main_background");
    }
  }
  // Both callbacks hold this window's bare pointer. They must be replaced before it is gone, which
  // closeEvent does, or the destructor when no close took place.
  SetMainWindowAccess({[this](bool black) { SlotSetBlack(black); }, [this] { return this; }});
}

void MainWindow::CreateTrayMenu() {
  tray_menu_ = new QMenu(this);
  tray_menu_->setObjectName("tray_menu");
  for (const TrayEntry& entry : TrayEntries()) {
    if (entry.slot == nullptr) {
      tray_menu_->addSeparator();
      continue;
    }
    // The window is the action's parent and deletes it, since adding an action to a menu does not
    // transfer ownership.
    auto* action =
        new QAction(QIcon(QString("res/images/image_main/") + entry.icon), entry.text, this);
    connect(action, &QAction::triggered, this, entry.slot);
    tray_menu_->addAction(action);
  }
}

void MainWindow::AttachTrayMenu() { tray_icon_->setContextMenu(tray_menu_); }

void MainWindow::BuildFrame() {
  background_ = new QLabel(this);
  background_->setGeometry(0, 0, kWidth, kHeight);
  background_->setPixmap(QPixmap("res/images/image_common/main_bg.png"));
  main_frame_ = new QFrame(background_);
  // The 1000 by 670 frame sits inside the 1040 by 710 window with 20 pixels free left and right,
  // 19 above and 21 below; the translucent window lets the background picture shape that border.
  main_frame_->setGeometry(20, 19, 1000, 670);
  main_frame_->setObjectName("fr_main_background");
  top_bar_ = new MainTopBarFormEx(1000, 57, main_frame_);
  top_bar_->move(0, 0);
  left_bar_ = new MainLeftBarFormEx(173, 615, main_frame_);
  left_bar_->move(0, 54);
  page_area_ = new QFrame(main_frame_);
  page_area_->setObjectName("fr_main_page_area");
  // Starts where the 173 pixel left bar ends and reaches the frame's bottom, as 54 + 616 = 670.
  // The top bar is 57 high, so the page area and left bar, created later, lie over its last 3
  // pixels.
  page_area_->setGeometry(173, 54, 825, 616);
}

// Pages nobody plugged in show the blank page in their place.
void MainWindow::BuildPages() {
  // Created after the bars and the page area, so it stacks above these siblings and takes their
  // clicks while visible.
  cover_ = new QWidget(main_frame_);
  cover_->setGeometry(0, 0, main_frame_->width(), main_frame_->height());
  cover_->setObjectName("wid_main_cover");
  cover_->setAttribute(Qt::WA_StyledBackground);
  SetStylePropertyAndRefresh(cover_, "transparent", false);
  cover_->hide();
  loading_ = new LoadingPage(this);
  loading_->move(page_area_->pos() - QPoint(8, 8));
  loading_->ShowLoading(false, 0, 0, kLoadingDelayMs);

  page_stack_ = new QStackedLayout(page_area_);
  for (int page = 0; page < kPluggablePageCount; ++page) {
    const MainWindowPage& slot = GetMainWindowPages()[page];
    pages_[page] = slot.create ? slot.create(page_area_)
                               : new CommonBlankPage(
                                     QObject::tr("MAIN_WINDOW_LB_PAGE_COMING").toStdU16String(),
                                     u"", page_area_);
  }
  pages_[kPageNetOutage] =
      new NetOutageFormEx(page_area_, QObject::tr("NET_OUTAGE_LB_NOTE").toStdU16String());
  // Inserting in ascending order makes the stack index equal the page number, which ShowStackIndex
  // relies on. The outage page must already be in the array at this point.
  for (int page = 0; page < kMainPageCount; ++page) {
    page_stack_->insertWidget(page, pages_[page]);
  }
  // Sets the first page directly: no activate hook runs and no history entry is pushed, unlike a
  // switch through SlotSwitchPage.
  page_stack_->setCurrentIndex(kPageHome);
}

void MainWindow::ConnectSignals() {
  connect(TransferStation::GetInstance(), &TransferStation::SignalSwitchWidget, this,
          &MainWindow::SlotSwitchPage);
  connect(top_bar_, &MainTopBarFormEx::SignalBtnMinIsClicked, this,
          &MainWindow::SlotShowMinMainWindow);
  connect(top_bar_, &MainTopBarFormEx::SignalBtnCloseIsClicked, this,
          &MainWindow::SlotCloseMainWindow);
  connect(top_bar_, &MainTopBarFormEx::SignalGoForward, this, &MainWindow::SlotGoForward);
  connect(top_bar_, &MainTopBarFormEx::SignalGoBackward, this, &MainWindow::SlotGoBackward);
  // These three signals go from the window to itself to change threads. With Qt's default
  // connection type, an emit on a service thread queues the slot for the GUI thread.
  connect(this, &MainWindow::SignalKickOut, this, &MainWindow::SlotKickOut);
  connect(this, &MainWindow::SignalAccountNotLogin, this, &MainWindow::SlotAccountNotLogin);
  connect(this, &MainWindow::SignalGetAppCPM, this, &MainWindow::SlotGetAppCPM);
  connect(top_bar_, &MainTopBarFormEx::SignalCleanCache, this, &MainWindow::SlotTrayMenuCache);
  connect(this, &MainWindow::SignalKeyPressed, MainWindowKeyRelay::GetInstance(),
          &MainWindowKeyRelay::Relay);
}

// Once per sign-in, in this order; results of other threads come back as the
// window's own signals.
void MainWindow::StartRequests() {
  MainWindowServices& services = GetMainWindowServices();
  ApiGetPopAdverts(WeakOnGui<AdvertCallback>(
      *this, [this](int code, std::u16string message, std::vector<std::string> pictures,
                    std::vector<std::string> links) {
        emit SignalGetAppCPM(code, message, pictures, links);
      }));
  services.get_unappraised_courses.Run();
  // Registration hooks may be empty. When present, each returns a function that undoes it, which
  // is kept for the destructor.
  if (services.register_login_result) {
    observer_removals_.push_back(services.register_login_result(
        ToWeakCallback([this](int code, const std::u16string& message, int vendor) {
          OnLoginResult(code, message, vendor);
        })));
  }
  if (services.register_logout) {
    observer_removals_.push_back(services.register_logout(
        ToWeakCallback([this](int code, const std::u16string& message, int vendor) {
          OnLogout(code, message, vendor);
        })));
  }
  ApiParams none;
  ApiCaller().AsyncPost("/app/start-app", none, {}, true);
  // A server time of 0 counts as no answer, and then the sign-in event is not reported.
  ServerTimeManager::GetInstance().SyncServerTime(false, [](int64_t server_time) {
    if (server_time != 0) {
      ReportBuryPointEvent("TeaLogin");
    }
  });
  services.set_class_image_paths.Run();
  // Stays for the rest of the process; the weak flag ends it with the window.
  ApiErrorCallback::GetInstance().AddHandler(
      kCodeNotLoggedIn, ToWeakCallback([this](const ApiResult& result) { OnApiResult(result); }));
  services.init_log_report.Run();
  services.get_group_config.Run();
  PostDelayedTask(kThreadApi, ToWeakCallback([] { ReportSystemInfo(); }), kSystemReportDelayUs);
  services.upload_leftover_board_data.Run();
}

QWidget* MainWindow::PageOnScreen() const { return page_stack_->currentWidget(); }

// An index outside the stack is ignored and the page on screen stays.
void MainWindow::ShowStackIndex(int index) {
  if (index >= 0 && index < kMainPageCount) {
    page_stack_->setCurrentIndex(index);
  }
}

void MainWindow::LeavePage(int page) {
  const MainWindowPage* slot = SlotOf(page);
  if (slot != nullptr && slot->leave) {
    slot->leave(pages_[page]);
  }
}

// Has to run after the left bar's selection was set for the page: for the search page it clears
// that selection again, and the reverse order would leave a button marked.
void MainWindow::ActivatePage(int page, int sub, void* data) {
  if (page == kPageSearch) {
    left_bar_->ClearSelection();
  }
  // A switch to the class courses always shows their list.
  if (page == kPageClassCourse) {
    sub = 0;
  }
  const MainWindowPage* slot = SlotOf(page);
  if (slot != nullptr && slot->activate) {
    slot->activate(pages_[page], sub, data);
  }
}

void MainWindow::SlotSwitchPage(int page, int sub, void* data) {
  StackWidgetManager* history = StackWidgetManager::GetInstance();
  history->Clear();
  top_bar_->UpdateNavigationButtons();
  // Asking for the page already open is allowed: previous and current are then equal, and the page
  // gets its leave hook followed by activate, which is how ReSwitchToCurrentPage refreshes it.
  previous_page_ = current_page_.load();
  current_page_ = page;
  left_bar_->SelectButtonByIndex(page);
  LeavePage(previous_page_);
  // During an outage the wanted page is still stored as current. If page 5 is picked, the outage
  // page shows, and the next login result switches to 5 again. The messages page is exempt and
  // opens normally. No history entry is pushed on this path, so the history stays empty.
  if (outage_ && page != kPageMessages) {
    loading_->ShowLoading(false, page_area_->width() + 24, page_area_->height() + 8,
                          kLoadingDelayMs);
    ShowStackIndex(kPageNetOutage);
    return;
  }
  ShowStackIndex(page);
  ActivatePage(page, sub, data);
  // Read after activation, so the values describe the page as it now stands. A page without the
  // hook is stored with 0 and 0.
  std::pair<int, int> values{0, 0};
  const MainWindowPage* slot = SlotOf(page);
  if (slot != nullptr && slot->history_values) {
    values = slot->history_values(pages_[page]);
  }
  history->PushPage({page, sub, values.first, values.second});
  top_bar_->UpdateNavigationButtons();
}

// Opens the courseware page at its error book without the usual activate hook and without pushing
// a history entry here. The overlay raised at the start has to be taken down on both ways out.
void MainWindow::SlotTurnToErrorBookPage() {
  ShowLoadingPage(true);
  ShowStackIndex(kPageCourseware);
  previous_page_ = current_page_.load();
  current_page_ = kPageCourseware;
  left_bar_->SelectButtonByIndex(kPageCourseware);
  LeavePage(previous_page_);
  if (outage_) {
    ShowLoadingPage(false);
    ShowStackIndex(kPageNetOutage);
    return;
  }
  // Reached only without an outage; the early return above keeps the history as it was.
  StackWidgetManager::GetInstance()->Clear();
  const MainWindowPage& slot = GetMainWindowPages()[kPageCourseware];
  if (slot.turn_to_error_book) {
    slot.turn_to_error_book(pages_[kPageCourseware]);
  }
  ShowLoadingPage(false);
}

// The page does its own step back, if it has the hook. The buttons are refreshed in either case.
void MainWindow::SlotGoBackward() {
  const MainWindowPage* slot = SlotOf(current_page_);
  if (slot != nullptr && slot->go_backward) {
    slot->go_backward(pages_[current_page_]);
  }
  UpdateNavigationButtons();
}

void MainWindow::SlotGoForward() {
  const MainWindowPage* slot = SlotOf(current_page_);
  if (slot != nullptr && slot->go_forward) {
    slot->go_forward(pages_[current_page_]);
  }
  UpdateNavigationButtons();
}

void MainWindow::UpdateNavigationButtons() { top_bar_->UpdateNavigationButtons(); }

void MainWindow::ShowLoadingPage(bool show) {
  // With the 825 by 616 page area this gives an overlay of 849 by 624.
  loading_->ShowLoading(show, page_area_->width() + 24, page_area_->height() + 8, kLoadingDelayMs);
}

void MainWindow::SlotSetBlack(bool black) { cover_->setVisible(black); }

// The transparent property outlives the call: SlotSetBlack changes visibility alone, so the cover
// keeps the clear look until this is called with false, which also hides it.
void MainWindow::SetBlackTransparent(bool transparent) {
  SetStylePropertyAndRefresh(cover_, "transparent", transparent);
  cover_->setVisible(transparent);
}

void MainWindow::SetMyStudentUnread(int count) { left_bar_->SetMyStudentUnread(count); }

// Calls the hook directly with sub 1 because ActivatePage forces 0 for this page. It does not
// switch pages itself.
void MainWindow::ShowClassCourseDetail(const std::string& class_course_id) {
  const MainWindowPage& slot = GetMainWindowPages()[kPageClassCourse];
  if (slot.activate && pages_[kPageClassCourse] != nullptr) {
    // A local copy, since the hook takes a non-const pointer. It dies on return, so the page must
    // not keep the address.
    std::string id = class_course_id;
    slot.activate(pages_[kPageClassCourse], 1, &id);
  }
}

void MainWindow::SearchStudents(const QString& text) {
  const MainWindowPage& slot = GetMainWindowPages()[kPageSearch];
  if (slot.search && pages_[kPageSearch] != nullptr) {
    slot.search(pages_[kPageSearch], text);
  }
}

void MainWindow::ShowStudentHomepage(int64_t student_id, const std::string& accid) {
  GetMainWindowServices().show_student_homepage.Run(student_id, accid);
}

void MainWindow::SlotShowPopTrailGuide(const MyStudentInfo& student) {
  GetMainWindowServices().show_trial_guide.Run(student);
}

void MainWindow::SlotShowMinMainWindow() { showMinimized(); }

// Tray entries: pages 5, 6, 7 and 4 as a click on their left-bar button.
void MainWindow::TrayShortcut(int page) {
  RestoreWindow();
  LeftbarButton* button = left_bar_->Button(page);
  if (button->IsChecked()) {
    return;
  }
  left_bar_->SelectButton(button);
  emit left_bar_->SignalSwitchPage(page, 0, nullptr);
}

void MainWindow::SlotTrayMenuPersonInfo() { TrayShortcut(kPageHomepage); }

void MainWindow::SlotTrayMenuWallet() { TrayShortcut(kPageBill); }

void MainWindow::SlotTrayMenuSet() { TrayShortcut(kPageSetting); }

void MainWindow::SlotTrayMenunote() { TrayShortcut(kPageCourseware); }

void MainWindow::SlotTrayMenuFeedback() { GetMainWindowServices().show_feedback.Run(); }

// Nothing is deleted now: the folders go at exit, since the cleaning date has come.
void MainWindow::SlotTrayMenuCache() {
  SetCacheCleaningDate(CacheCleaningNow());
  ShowMsgBox(
      CacheCleaner::GetInstance().CleaningNotice(), [](int) {},
      QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(), u"",
      false, false);
}

void MainWindow::SlotCloseMainWindow() {
  // A minimised window is restored first, so that the cover and the question appear over a visible
  // window.
  showNormal();
  SlotSetBlack(true);
  ShowMsgBox(QObject::tr("MAIN_WINDOW_MSG_BOX_0").toStdU16String(),
             ToWeakCallback([this](int answer) {
               // The cover goes away on every answer, while the window closes on OK alone. The
               // weak callback drops the answer if the window is gone by then.
               SlotSetBlack(false);
               if (answer == kMsgBoxOk) {
                 close();
               }
             }),
             QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(),
             QObject::tr("COMMON_CANCEL").toStdU16String(), false, true);
}

void MainWindow::SlotTrayMenuExit() { SlotCloseMainWindow(); }

void MainWindow::SlotTrayActivated(int reason) {
  // Other reasons, such as the right click that opens the menu, leave the window as it is.
  if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
    RestoreWindow();
  }
}

void MainWindow::RestoreWindow() {
  // Clears the minimised bit alone and keeps the other state bits; show then covers the case of a
  // hidden window.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindow::SlotGetAppCPM(int code, std::u16string message, std::vector<std::string> pictures,
                               std::vector<std::string> links) {
  if (code != 0) {
    LOG_LINE(LV_ERR, u"SlotGetAppCPM failed,code:{0},msg:{1}").AppendInt64(code).Append(message);
    return;
  }
  // Pictures and links are matched by position, so lists of different length, say 3 pictures and 2
  // links, show nothing.
  if (poster_ != nullptr && !pictures.empty() && pictures.size() == links.size()) {
    poster_->SetAdverts(std::move(pictures), std::move(links));
    poster_->ShowAdverts();
  }
}

void MainWindow::OnApiResult(const ApiResult& result) {
  if (result.code == kCodeNotLoggedIn) {
    emit SignalAccountNotLogin(UTF8ToUTF16(result.GetMsg()));
  }
}

void MainWindow::OnLogout(int code, const std::u16string& /*message*/, int vendor) {
  // A kick-out counts from either vendor, a lost connection from kVendorNetease alone: code 6 from
  // another vendor changes nothing. The flag is set before the signal so that the close that
  // follows finds it.
  if (code == kCodeKickedOut) {
    session_ended_ = true;
    emit SignalKickOut();
  } else if (vendor == kVendorNetease && code == kCodeConnectionLost) {
    outage_ = true;
    ReSwitchToCurrentPage();
  }
}

void MainWindow::OnLoginResult(int /*code*/, const std::u16string& /*message*/, int vendor) {
  if (vendor == kVendorNetease) {
    outage_ = false;
    ReSwitchToCurrentPage();
  }
}

// Shows the current page afresh (or the outage page in its place).
void MainWindow::ReSwitchToCurrentPage() {
  // Emitted rather than called, because the observers run on service threads and the switch must
  // happen on the GUI thread. The page comes back with sub 0 and no data, so an open sub-page is
  // not kept.
  emit TransferStation::GetInstance()->SignalSwitchWidget(current_page_, 0, nullptr);
}

// The session's secrets never reach the log.
void MainWindow::SlotAccountNotLogin(std::u16string message) {
  LOG_LINE(LV_INF, u"MainWindow::SlotAccountNotLogin auth: ***, token: ***");
  // Makes closeEvent restart the program instead of just ending it.
  session_ended_ = true;
  ShowSessionEndBox(message);
}

void MainWindow::SlotKickOut() {
  ShowSessionEndBox(QObject::tr("MAIN_WINDOW_SHOWMSGBOX_MSG").toStdU16String());
}

void MainWindow::ShowSessionEndBox(const std::u16string& text) {
  // The empty last text leaves no cancel choice, and the handler ignores the answer, so closing
  // the box closes the window.
  ShowMsgBox(text, ToWeakCallback([this](int) { close(); }),
             QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(),
             u"", false, true);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // The relay hears of the key before the base class handles it.
  emit SignalKeyPressed(event->key());
  BaseWindow::keyPressEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // A QWidget subclass does not draw its style-sheet background by itself; painting PE_Widget with
  // an option taken from this window does that.
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Every close ends the program, once: a second close (a session-end box that
// was still open) finds the exit done.
void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (exited_) {
    return;
  }
  // Set before the steps below, so a close that arrives while one of them runs returns at the test
  // above.
  exited_ = true;
  MainWindowServices& services = GetMainWindowServices();
  services.logout_all_clients.Run();
  // True after a kick-out or a not-logged-in answer: the program starts again with the same
  // arguments. A close by the user skips this.
  if (session_ended_) {
    services.restart_program.Run(QCoreApplication::arguments());
  }
  UnregisterWindow();
  // The destructor relies on this and does not clear the access again once exited_ is set.
  SetMainWindowAccess({});
  CefManager::GetInstance()->UnInitialize();
  services.close_open_lessons.Run();
  // A process-wide flag for the uploads, not a member; nothing here sets it back.
  QiniuUploadAbort = true;
  services.quit_program.Run();
  // Filled and sent after the quit hook, so that hook has to return for the logout event to go
  // out.
  ClientLogEvent logout;
  logout.type = "logout";
  logout.content = "pc_logout";
  logout.source = "server";
  logout.bizId = "0";
  SendClientLogEvent(logout);
}
