#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"
#include "ui_kit/custom_cef_view.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The one stand-alone window that shows a service page: back and forward, the
// page title and a close button above the embedded view. Page script reaches it
// as "WebPage".
class WebPage : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowName[] = u"WebPage";
  static constexpr char kEmptyPageName[] = "empty_page.html";

  WebPage(const std::string& url, QWidget* parent);
  ~WebPage() override;

  std::u16string GetWindowClassName() const override;
  std::u16string GetWindowId() const override;
  void InitWindow() override;

  void Navigate(const std::string& url);
  void NavigateToEmptyPage();
  void SetTitleText(const std::string& title);
  void UpdateNavButtons();

  CustomCefView* View() const { return view_; }

public slots:
  void toGrabOrders();
  void toCreateCourse();
  QString getAuth();
  void SlotBtnPreWeb();
  void SlotBtnNextWeb();

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct WebPageUi;

  static std::u16string EmptyPagePath();
  void MakeEmptyPage();

  std::unique_ptr<WebPageUi> ui_;
  // The view deletes itself when closed; the guard keeps the window off it then.
  QPointer<CustomCefView> view_;
  QString url_;
  bool empty_page_made_ = false;
  bool empty_page_wanted_ = false;
};

// Opens the web page window on the URL, or points the open one at it. An empty URL
// only lifts the main window's cover.
void ShowWebPage(const std::string& url);
