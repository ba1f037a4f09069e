/*
 * Drives QCefView through CefTestDriver, which plays the engine's part, so loads, history, page
 * calls and menus are checked without a browser. The fixture installs a policy that accepts one
 * host and then the driver; a test builds a view, feeds it engine events through the driver, and
 * reads what the view's virtual callbacks recorded or what the view reports back. Policy and
 * driver are set globally, not per view, so teardown removes both.
 */
#include "platform/cef/qcef_view.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <memory>

#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_manager.h"
#include "platform/cef/cef_test_driver.h"

namespace {

const char kServicePage[] = "https://www.example-service.test/page";
const char kForeignPage[] = "https://foreign.test/page";

class RecordingView : public QCefView {
public:
  using QCefView::QCefView;

  // Callbacks are flattened to strings in arrival order, so one list comparison checks both
  // content and sequence.
  QStringList events;
  // Queries are kept as copies, so a test can answer one after the callback has returned.
  QList<QCefQuery> queries;

protected:
  void onLoadStart() override { events << "start"; }
  void onLoadEnd(int status) override { events << QString("end %1").arg(status); }
  void onLoadError(int code, const QString& text, const QString&) override {
    events << QString("error %1 %2").arg(code).arg(text);
  }
  void onTitleChange(const QString& title) override { events << "title " + title; }
  void onPageCall(const QString& name, const QString& argument) override {
    events << "call " + name + " " + argument;
  }
  void onQCefQueryRequest(const QCefQuery& query) override { queries << query; }
};

// Answers true for every item without filling one in.
class SilentMenuView : public QCefView {
public:
  using QCefView::QCefView;

protected:
  bool onContextMenuItem(int, int&, QString&, bool&) override { return true; }
};

class QCefViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetServiceHostPolicy(
        [](const QUrl& url) { return url.host() == QLatin1String("www.example-service.test"); });
    CefTestDriver::Install();
  }
  void TearDown() override {
    CefTestDriver::Uninstall();
    SetServiceHostPolicy(nullptr);
  }
};

TEST_F(QCefViewTest, DriverCountsAsInitialisedAndOffscreenEngineDoesNot) {
  EXPECT_TRUE(CefManager::GetInstance()->IsInit());
  // TearDown uninstalls again, so Uninstall has to tolerate a driver that is already gone.
  CefTestDriver::Uninstall();
  EXPECT_FALSE(CefManager::GetInstance()->Initialize())
      << "the engine cannot draw on the offscreen platform";
  EXPECT_FALSE(CefManager::GetInstance()->IsInit());
  // A view made without an engine still answers every call.
  QCefView view(QString::fromUtf8(kServicePage), nullptr);
  EXPECT_FALSE(view.browserCanGoBack());
  view.browserReload();
}

TEST_F(QCefViewTest, LoadsReportInOrderAndFailuresEndToo) {
  RecordingView view(QString::fromUtf8(kServicePage), nullptr);
  CefTestDriver::FinishLoad(&view, 200);
  CefTestDriver::SetTitle(&view, "Hello");
  // A failed load also starts and ends; its end carries status 0 where the successful one carried
  // 200.
  CefTestDriver::FailLoad(&view, -105, "name not resolved");
  EXPECT_EQ(view.events, (QStringList{"start", "end 200", "title Hello", "start",
                                      "error -105 name not resolved", "end 0"}));
}

TEST_F(QCefViewTest, HistoryFollowsNavigationBackAndForward) {
  QCefView view(QString::fromUtf8(kServicePage), nullptr);
  EXPECT_FALSE(view.browserCanGoBack());
  CefTestDriver::FollowLink(&view, "https://www.example-service.test/second");
  EXPECT_TRUE(view.browserCanGoBack());
  EXPECT_FALSE(view.browserCanGoForward());
  view.browserGoBack();
  EXPECT_EQ(view.currentUrl(), QUrl(kServicePage));
  EXPECT_TRUE(view.browserCanGoForward());
  // Going back left /second as the forward entry; following a link from there has to discard it.
  CefTestDriver::FollowLink(&view, "https://www.example-service.test/third");
  EXPECT_FALSE(view.browserCanGoForward()) << "a new page drops the forward entries";
}

TEST_F(QCefViewTest, LocalPathsBecomeFileUrls) {
  QCefView view("/tmp/files/empty_page.html", nullptr);
  EXPECT_EQ(view.currentUrl(), QUrl::fromLocalFile("/tmp/files/empty_page.html"));
}

TEST_F(QCefViewTest, PageCallsAndQueriesComeOnlyFromServiceHosts) {
  RecordingView view(QString::fromUtf8(kForeignPage), nullptr);
  // Starts true so that only a real failure answer can turn it false.
  bool answered_ok = true;
  QString answer;
  auto responder = [&](bool ok, const QString& text, int) {
    answered_ok = ok;
    answer = text;
  };
  EXPECT_FALSE(CefTestDriver::PageCall(&view, "OnCloseGeetest", "x"));
  EXPECT_FALSE(CefTestDriver::Query(&view, "hello", responder));
  EXPECT_FALSE(answered_ok) << "a refused query is answered with a failure";
  EXPECT_TRUE(view.events.isEmpty());
  EXPECT_TRUE(view.queries.isEmpty());

  CefTestDriver::FollowLink(&view, QString::fromUtf8(kServicePage));
  // Drops what the navigation recorded, so the next comparison sees the page call alone.
  view.events.clear();
  EXPECT_TRUE(CefTestDriver::PageCall(&view, "OnCloseGeetest", "x"));
  EXPECT_EQ(view.events, QStringList{"call OnCloseGeetest x"});
  EXPECT_TRUE(CefTestDriver::Query(&view, "hello", responder));
  ASSERT_EQ(view.queries.size(), 1);
  view.queries.front().responseSuccess("HELLO");
  // The second answer must be ignored: the text stays HELLO.
  view.queries.front().responseSuccess("twice");
  EXPECT_TRUE(answered_ok);
  EXPECT_EQ(answer, "HELLO") << "a query is answered once";
}

TEST_F(QCefViewTest, InvokersAreReachableOnlyFromServiceHosts) {
  QObject invoker;
  QCefView view(QString::fromUtf8(kForeignPage), nullptr);
  view.registerInvoker("WebPage", &invoker);
  // Registration works whatever page is shown; the host check applies at the call. The invoker is
  // a plain QObject on the stack, whose deleteLater slot a foreign page must not reach.
  EXPECT_EQ(CefTestDriver::Invoker(&view, "WebPage"), &invoker);
  EXPECT_FALSE(CefTestDriver::InvokeMethod(&view, "WebPage", "deleteLater", nullptr));
}

TEST_F(QCefViewTest, ContextMenuStopsAtViewThatFillsNothing) {
  SilentMenuView view(QString::fromUtf8(kServicePage), nullptr);
  // The driver hands over the menu, so the test owns and deletes it.
  std::unique_ptr<QMenu> menu(CefTestDriver::ContextMenu(&view));
  EXPECT_TRUE(menu->isEmpty());
}

TEST_F(QCefViewTest, EventsReachThePageAsEscapedScript) {
  QCefView view(QString::fromUtf8(kServicePage), nullptr);
  // Pasted raw into a script string, this name would end the literal at its quote and run
  // alert(1); escaped, the quote stays part of the data.
  QCefEvent event("onNotice\"); alert(1); (\"");
  event.setStringProperty("text", "it's \"quoted\"");
  EXPECT_TRUE(view.triggerEvent(event));
  const QStringList scripts = CefTestDriver::Scripts(&view);
  ASSERT_EQ(scripts.size(), 1);
  EXPECT_TRUE(scripts.front().contains(R"({"n":"onNotice\"); alert(1); (\""})"))
      << scripts.front().toStdString();
  // An event with an empty name is refused.
  EXPECT_FALSE(view.triggerEvent(QCefEvent("")));
}

}  // namespace
