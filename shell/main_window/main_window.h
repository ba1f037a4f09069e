#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/my_student_info.h"
#include "platform/nbase/weak_callback.h"
#include "service/api_result.h"
#include "ui_kit/base_window.h"

class LoadingPage;
class MainLeftBarFormEx;
class MainTopBarFormEx;
class Poster;
class QFrame;
class QLabel;
class QStackedLayout;
class QSystemTrayIcon;

// The window the teacher works in after signing in: top and left bars and one
// of ten pages, the cover layer behind dialogs, the loading overlay, the tray,
// the account events that end a session and the exit sequence. Closing it ends
// the program. GUI thread; results of other threads arrive as its signals.
class MainWindow : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowName[] = u"MainWindow";
  static constexpr int kWidth = 1040;
  static constexpr int kHeight = 710;
  // Account codes the window acts on.
  static constexpr int kCodeNotLoggedIn = 300;
  static constexpr int kCodeKickedOut = 5;
  static constexpr int kCodeConnectionLost = 6;
  static constexpr int kVendorNetease = 1;

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  std::u16string GetWindowClassName() const override { return kWindowName; }
  std::u16string GetWindowId() const override { return kWindowName; }
  void InitWindow() override;
  void CreateTrayMenu() override;
  void AttachTrayMenu() override;

  void UpdateNavigationButtons();
  void ShowLoadingPage(bool show);
  // A click-blocking cover that does not darken.
  void SetBlackTransparent(bool transparent);
  void SetMyStudentUnread(int count);
  void ShowClassCourseDetail(const std::string& class_course_id);
  void SearchStudents(const QString& text);
  // The student's details pop-up; the chat and the search open it.
  void ShowStudentHomepage(int64_t student_id, const std::string& accid);

  // Account observers; any thread.
  void OnApiResult(const ApiResult& result);
  void OnLogout(int code, const std::u16string& message, int vendor);
  void OnLoginResult(int code, const std::u16string& message, int vendor);

  int CurrentPage() const { return current_page_.load(); }
  QWidget* Page(int index) const { return pages_.at(index); }
  QWidget* PageOnScreen() const;
  QWidget* Cover() const { return cover_; }
  LoadingPage* Loading() const { return loading_; }
  Poster* GetPoster() const { return poster_; }
  QSystemTrayIcon* TrayIcon() const { return tray_icon_; }
  QMenu* TrayMenu() const { return tray_menu_; }
  MainLeftBarFormEx* LeftBar() const { return left_bar_; }
  MainTopBarFormEx* TopBar() const { return top_bar_; }
  bool IsSessionEnded() const { return session_ended_; }
  bool IsOutage() const { return outage_; }

signals:
  void SignalKickOut();
  void SignalGetAppCPM(int code, std::u16string message, std::vector<std::string> pictures,
                       std::vector<std::string> links);
  void SignalKeyPressed(int key);
  void SignalAccountNotLogin(std::u16string message);

public slots:
  void SlotSwitchPage(int page, int sub, void* data);
  void SlotCloseMainWindow();
  void SlotShowMinMainWindow();
  void SlotSetBlack(bool black);
  void SlotKickOut();
  void SlotTrayMenuPersonInfo();
  void SlotTrayMenuWallet();
  void SlotTrayMenuSet();
  void SlotTrayMenuFeedback();
  void SlotTrayMenunote();
  void SlotTrayMenuCache();
  void SlotTrayMenuExit();
  // A click on the tray icon brings the window back, minimised or hidden.
  void SlotTrayActivated(int reason);
  void SlotTurnToErrorBookPage();
  // A new free-trial notice for the student, centred over the window.
  void SlotShowPopTrailGuide(const MyStudentInfo& student);
  void SlotGetAppCPM(int code, std::u16string message, std::vector<std::string> pictures,
                     std::vector<std::string> links);
  void SlotGoBackward();
  void SlotGoForward();
  void SlotAccountNotLogin(std::u16string message);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildFrame();
  void BuildPages();
  void ConnectSignals();
  void StartRequests();
  void LeavePage(int page);
  void ActivatePage(int page, int sub, void* data);
  void ShowStackIndex(int index);
  void TrayShortcut(int page);
  void RestoreWindow();
  // The box that ends the session: closes the window whatever the answer.
  void ShowSessionEndBox(const std::u16string& text);
  void ReSwitchToCurrentPage();

  QLabel* background_ = nullptr;
  QFrame* main_frame_ = nullptr;
  MainTopBarFormEx* top_bar_ = nullptr;
  MainLeftBarFormEx* left_bar_ = nullptr;
  QFrame* page_area_ = nullptr;
  QStackedLayout* page_stack_ = nullptr;
  std::array<QWidget*, 10> pages_{};
  QWidget* cover_ = nullptr;
  LoadingPage* loading_ = nullptr;
  Poster* poster_ = nullptr;
  QSystemTrayIcon* tray_icon_ = nullptr;
  // Read by the account observers on service threads.
  std::atomic<int> current_page_{0};
  int previous_page_ = 0;
  bool exited_ = false;
  // Written on service threads, read on the GUI thread.
  std::atomic<bool> session_ended_{false};
  std::atomic<bool> outage_{false};
  std::vector<std::function<void()>> observer_removals_;
};

// The open main window; null while none is registered.
MainWindow* GetMainWindow();
// Brings the main window up, creating it after a sign-in.
void ShowMainWindow();
