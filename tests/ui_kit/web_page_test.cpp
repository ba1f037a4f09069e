#include "ui_kit/web_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <memory>

#include "foundation/app_config.h"
#include "foundation/file_util.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "platform/cef/cef_test_driver.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_manager.h"
#include "tests/foundation/scoped_data_home.h"
#include "tests/support/test_task_threads.h"
#include "ui_kit/code_cef_view.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/custom_cef_view.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/window_registry.h"

namespace {

// The blank page's file is made on the helper thread.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

const char kPoster[] = "https://www.example-service.test/poster";
const char kSecond[] = "https://www.example-service.test/second";

class WebPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    AppConfig::SetHost("API_WEB_HOST", "https://www.example-service.test");
    SetServiceHostPolicy(&IsConfiguredServiceOrigin);
    // Has to come before ShowWebPage: without the driver no page window opens, which
    // WithoutABrowserNoWindowOpens relies on.
    CefTestDriver::Install();
    main_window_.setGeometry(100, 20, 600, 560);
    main_window_.show();
    // Each cover call is appended to covers_, so a test checks the number and the order of the
    // calls as well as the last state.
    SetMainWindowAccess(
        {[this](bool black) { covers_.push_back(black); }, [this] { return &main_window_; }});
  }
  void TearDown() override {
    // The blank page's file is written before the test's data folder goes.
    EXPECT_TRUE(FlushTaskThread(kThreadUiHelper));
    // The page is closed while the driver and the main window callbacks are still in place, since
    // closing it lifts the cover through them.
    if (WebPage* page = Open()) {
      page->close();
    }
    // A closed window is deleted by a posted event. No event loop runs here to deliver it, so it
    // is sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The callbacks hold a pointer to this fixture, so they are dropped before the fixture is
    // destroyed.
    SetMainWindowAccess({});
    CefTestDriver::Uninstall();
  }

  static WebPage* Open() {
    // The cast passes a null pointer on, so Open() is also the check that no page window is
    // registered.
    return qobject_cast<WebPage*>(WindowRegistry::GetInstance().GetWindow(u"WebPage", u"WebPage"));
  }
  static QPushButton* Button(WebPage* page, const char* name) {
    return page->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  static QString Title(WebPage* page) { return page->findChild<QLabel*>("lb_text_302")->text(); }

  ScopedDataHome home_;
  QWidget main_window_;
  std::vector<bool> covers_;
};

TEST_F(WebPageTest, OneWindowFollowsTheLatestAddressAndCoversTheMainWindow) {
  ShowWebPage(kPoster);
  WebPage* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  // Centred across the main window; taller than the test's screen, it keeps to its top.
  const QRect area = page->screen()->availableGeometry();
  // Centring 620 pixels of height on a main window 560 high at y 20 would put the top at 20 - 30 =
  // -10. That is why the top is compared with the screen's area and just x with the main window.
  EXPECT_EQ(page->frameGeometry().center().x(), main_window_.frameGeometry().center().x());
  EXPECT_EQ(page->frameGeometry().top(), area.top());
  EXPECT_EQ(page->size(), QSize(350, 620));
  EXPECT_EQ(page->View()->currentUrl(), QUrl(kPoster));

  ShowWebPage(kSecond);
  EXPECT_EQ(Open(), page) << "the open window is reused";
  EXPECT_EQ(page->View()->currentUrl(), QUrl(kSecond));
  // Still one entry after two calls: showing a second address in the open window must not raise
  // the cover again.
  EXPECT_EQ(covers_, std::vector<bool>{true});

  ShowWebPage("");
  EXPECT_EQ(covers_, (std::vector<bool>{true, false})) << "an empty address only lifts the cover";
}

TEST_F(WebPageTest, BackAndForwardFollowTheHistoryAfterEachLoad) {
  ShowWebPage(kPoster);
  WebPage* page = Open();
  QPushButton* pre = Button(page, "btn_poster_pre");
  QPushButton* next = Button(page, "btn_poster_next");
  ASSERT_TRUE(pre && next);
  CustomCefView* view = page->View();
  // The history holds a single entry now, so there is nothing to go to on either side.
  CefTestDriver::FinishLoad(view);
  EXPECT_FALSE(pre->isEnabled());
  EXPECT_FALSE(next->isEnabled());

  // This adds a second entry and stands on it. Unlike after a click on a button, no FinishLoad is
  // needed before the buttons are checked.
  CefTestDriver::FollowLink(view, kSecond);
  EXPECT_TRUE(pre->isEnabled());
  EXPECT_FALSE(next->isEnabled());

  // The click moves to the first of the two entries; the button states are checked once the load
  // has been reported as finished.
  pre->click();
  CefTestDriver::FinishLoad(view);
  EXPECT_EQ(view->currentUrl(), QUrl(kPoster));
  EXPECT_FALSE(pre->isEnabled());
  EXPECT_TRUE(next->isEnabled());

  next->click();
  // The history moves to the second entry even though its load fails. Were the buttons updated on
  // success alone, they would keep the state of the first entry: back disabled, forward enabled.
  CefTestDriver::FailLoad(view, -105, "name not resolved");
  EXPECT_EQ(view->currentUrl(), QUrl(kSecond));
  EXPECT_TRUE(pre->isEnabled()) << "a page that fails to load still updates the buttons";
  EXPECT_FALSE(next->isEnabled());
}

TEST_F(WebPageTest, TitleRuleHidesOnlyTheBlankPageName) {
  ShowWebPage(kPoster);
  WebPage* page = Open();
  struct Case {
    const char* title;
    // The name is compared as a whole: the third row differs from the second by one trailing space
    // and is shown, space included. The last row holds UTF-8 bytes outside ASCII, which have to
    // reach the label unchanged.
    const char* shown;
  } cases[] = {{"Spring offer", "Spring offer"},
               {"empty_page.html", ""},
               {"empty_page.html ", "empty_page.html "},
               {"\xe6\xb4\xbb\xe5\x8a\xa8", "\xe6\xb4\xbb\xe5\x8a\xa8"}};
  for (const Case& c : cases) {
    CefTestDriver::SetTitle(page->View(), QString::fromUtf8(c.title));
    EXPECT_EQ(Title(page), QString::fromUtf8(c.shown)) << c.title;
  }
}

TEST_F(WebPageTest, ClosingShowsTheBlankPageAndLiftsTheCover) {
  ShowWebPage(kPoster);
  WebPage* page = Open();
  CustomCefView* view = page->View();
  const std::u16string blank = GetFilesDir() + u"empty_page.html";
  // The file has to be ready before the window closes. Until it is, a request for the blank page
  // leaves the old address in place, as the next test shows, and the check after close() would
  // fail.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  page->close();
  // The view can still be read here: the closed window's deletion is only posted, and no events
  // have been handled since.
  EXPECT_EQ(view->currentUrl(), QUrl::fromLocalFile(QString::fromStdU16String(blank)));
  EXPECT_EQ(covers_, (std::vector<bool>{true, false}));
  // The registry lets go of the window on close, before the object is deleted, so the next
  // ShowWebPage cannot pick up a dying window.
  EXPECT_EQ(Open(), nullptr);
  ShowWebPage(kSecond);
  ASSERT_NE(Open(), nullptr) << "a closed window is built again";
}

// In a fresh profile the blank page's file is made off the GUI thread; asked for before
// it exists, the blank page comes once it does, unless another page was asked for since.
TEST_F(WebPageTest, TheBlankPageAskedForBeforeItsFileExistsComesOnceItDoes) {
  const QUrl blank =
      QUrl::fromLocalFile(QString::fromStdU16String(GetFilesDir()) + "empty_page.html");
  // The first round leaves the request for the blank page standing; the second overrides it with
  // kSecond before the file is reported.
  for (bool other_page_since : {false, true}) {
    SCOPED_TRACE(other_page_since);
    ShowWebPage(kPoster);
    WebPage* page = Open();
    page->Navigate("");
    // This holds in the second round too, although the first round has already seen the file on
    // disk: each new window waits again.
    EXPECT_EQ(page->View()->currentUrl(), QUrl(kPoster));
    if (other_page_since) {
      page->Navigate(kSecond);
    }
    // First the helper thread finishes its work, then the GUI thread handles the events queued for
    // it. With either step left out, the blank page may not have been shown yet.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->View()->currentUrl(), other_page_since ? QUrl(kSecond) : blank);
    EXPECT_TRUE(QFile::exists(blank.toLocalFile()));
    page->close();
    // The old page is really deleted before the next round, which then starts with a newly built
    // window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(WebPageTest, PageScriptReachesTheWindowOnlyFromServiceHosts) {
  ShowWebPage(kPoster);
  WebPage* page = Open();
  // Starts non-empty, so that an empty string afterwards proves the call has written its result.
  QString auth = "unset";
  EXPECT_TRUE(CefTestDriver::InvokeMethod(page->View(), "WebPage", "getAuth", &auth));
  EXPECT_TRUE(auth.isEmpty());
  EXPECT_TRUE(CefTestDriver::InvokeMethod(page->View(), "WebPage", "toGrabOrders", nullptr));

  // The window and its view stay the same and just the page's address changes, so the right to
  // call is judged by the page shown now, not by the one the window was opened with.
  CefTestDriver::FollowLink(page->View(), "https://foreign.test/");
  EXPECT_FALSE(CefTestDriver::InvokeMethod(page->View(), "WebPage", "getAuth", &auth));
  // The second way in, a page call by name, has to be refused as well.
  EXPECT_FALSE(CefTestDriver::PageCall(page->View(), "toCreateCourse", ""));
}

// The page's native object offers the window's three page calls alone: no widget
// slot (close, hide...) and no property it could write.
TEST_F(WebPageTest, NativeObjectOffersOnlyThePageCalls) {
  ShowWebPage(kPoster);
  WebPage* page = Open();
  QObject* invoker = CefTestDriver::Invoker(page->View(), "WebPage");
  ASSERT_NE(invoker, nullptr);
  const QMetaObject* meta = invoker->metaObject();
  // objectName comes with every QObject. A widget would list many more, such as geometry or
  // windowTitle.
  for (int i = 0; i < meta->propertyCount(); ++i) {
    EXPECT_STREQ(meta->property(i).name(), "objectName");
  }
  // indexOfSlot looks up the full signature and gives -1 when there is none, hence the comparisons
  // with 0.
  for (const char* slot : {"toGrabOrders()", "toCreateCourse()", "getAuth()"}) {
    EXPECT_GE(meta->indexOfSlot(slot), 0) << slot;
  }
  for (const char* slot : {"close()", "hide()", "setWindowTitle(QString)"}) {
    EXPECT_LT(meta->indexOfSlot(slot), 0) << slot;
  }
}

TEST_F(WebPageTest, WithoutABrowserNoWindowOpens) {
  // Undoes the installation made in SetUp; TearDown then calls Uninstall a second time.
  CefTestDriver::Uninstall();
  ShowWebPage(kPoster);
  EXPECT_EQ(Open(), nullptr);
  std::vector<ConfirmationPopUpForm*> notices;
  // The notice is looked for among the top-level widgets. Hidden ones are left out, so a notice
  // closed earlier does not count.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* notice = qobject_cast<ConfirmationPopUpForm*>(widget);
        notice && notice->isVisible()) {
      notices.push_back(notice);
    }
  }
  ASSERT_EQ(notices.size(), 1u) << "the teacher is told that the browser is unavailable";
  ConfirmationPopUpForm* notice = notices.front();
  EXPECT_EQ(notice->TitleLabel()->text(), QStringLiteral("提示"));
  EXPECT_EQ(notice->ContentLabel()->text(), QStringLiteral("网页初始化失败，请稍后重试"));
  EXPECT_EQ(notice->Pages()->currentIndex(), 0);
  EXPECT_FALSE(notice->HeadlineLabel()->isVisible());
  EXPECT_FALSE(notice->LeftButton()->isVisible());
  EXPECT_EQ(notice->RightButton()->text(), QStringLiteral("确定"));
  notice->RightButton()->click();
  EXPECT_FALSE(notice->isVisible());
  // The cover goes up before the window is found to be impossible, so it must come down again or
  // the main window would stay covered.
  EXPECT_EQ(covers_, (std::vector<bool>{true, false}));
}

TEST(CustomCefViewTest, ContextMenuOffersBackForwardAndReload) {
  CefTestDriver::Install();
  AppConfig::SetHost("API_WEB_HOST", "https://www.example-service.test");
  SetServiceHostPolicy(&IsConfiguredServiceOrigin);
  auto* view = new CustomCefView(kPoster, nullptr);
  // The view deletes itself when closed, so the test must not delete it; the guarded pointer shows
  // when it has gone.
  QPointer<CustomCefView> guard = view;
  std::unique_ptr<QMenu> menu(CefTestDriver::ContextMenu(view));
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("后退"));
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  EXPECT_TRUE(menu->actions()[2]->isEnabled());

  CefTestDriver::FollowLink(view, kSecond);
  // The menu is asked for again because the first one was built while the history had a single
  // entry.
  menu.reset(CefTestDriver::ContextMenu(view));
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  EXPECT_EQ(view->currentUrl(), QUrl(kPoster));
  menu->actions()[2]->trigger();
  EXPECT_EQ(CefTestDriver::ReloadCount(view), 1);

  // A query from the page is answered in upper case once the box is closed.
  QTimer::singleShot(0, [] {
    // The box is modal and holds up the Query call below until it closes. The timer is therefore
    // set beforehand and fires inside the box's own event loop.
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->close();
    }
  });
  QString answer;
  EXPECT_TRUE(
      CefTestDriver::Query(view, "shout", [&](bool, const QString& text, int) { answer = text; }));
  EXPECT_EQ(answer, "SHOUT");

  view->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "a closed view deletes itself";
  CefTestDriver::Uninstall();
}

TEST(CodeCefViewTest, PageCallsBecomeSignalsUnchanged) {
  CefTestDriver::Install();
  AppConfig::SetHost("API_GEETEST_HOST", "https://captcha.example-service.test");
  SetServiceHostPolicy(&IsConfiguredServiceOrigin);
  // The page's host is the one configured under API_GEETEST_HOST, so the policy lets its calls
  // through.
  CodeCefView view("https://captcha.example-service.test/verify", nullptr);
  QStringList seen;
  QObject::connect(&view, &CodeCefView::SignalOnJsCallback,
                   [&](const QString& name, const QString& argument) { seen << name << argument; });
  EXPECT_TRUE(CefTestDriver::PageCall(&view, "OnCloseGeetest", "{\"a\": 1}"));
  // Each signal adds two strings, so two strings mean exactly one signal, with the argument still
  // the raw text.
  EXPECT_EQ(seen, (QStringList{"OnCloseGeetest", "{\"a\": 1}"}));
  std::unique_ptr<QMenu> menu(CefTestDriver::ContextMenu(&view));
  EXPECT_TRUE(menu->isEmpty());
  CefTestDriver::Uninstall();
}

}  // namespace
