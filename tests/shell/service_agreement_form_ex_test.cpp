/*
 * Opens agreement windows on local files and on a development https service, and checks window
 * reuse, the loading overlay, certificate trust, rejected pages and removal from the registry.
 * Tests open a window, wait for SignalContentShown and then look at its label and overlay. That
 * signal also comes for an empty or failed page, so it means that loading has ended, not that text
 * is visible. The window registry is shared by the whole process, so TearDown closes the windows a
 * test leaves behind.
 */
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/cef/ca_trust.h"
#include "shell/agreement/service_agreement_form_ex.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/wait_until.h"
#include "tests/shell/held_thread_pool.h"
#include "tests/support/dev_service_process.h"
#include "tests/support/wait_until.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/window_registry.h"

namespace {

class ServiceAgreementTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  void TearDown() override {
    for (BaseWindow* window :
         WindowRegistry::GetInstance().GetWindowsByClassName(ServiceAgreementFormEx::kClassName)) {
      window->close();
    }
    // Carries out pending deleteLater calls now, as no event loop runs between tests to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::string Page(const char* name, const QByteArray& body) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    return QUrl::fromLocalFile(path).toString().toStdString();
  }

  // Long enough for the CA file and an https page on two busy cores.
  static bool WaitShown(ServiceAgreementFormEx* window) {
    // The wait begins after ShowServiceAgreement has returned, so the signal has to come later,
    // from the event loop.
    SignalWaiter shown(window, &ServiceAgreementFormEx::SignalContentShown);
    return shown.Wait(1, std::chrono::seconds(30));
  }

  QTemporaryDir dir_;
};

TEST_F(ServiceAgreementTest, SameTitleRaisesTheOpenWindowWithoutDownloadingAgain) {
  const std::string url = Page("rules.html", "<p>Rules</p>");
  ServiceAgreementFormEx* first = ServiceAgreementFormEx::ShowServiceAgreement(u"Rules", url);
  ASSERT_TRUE(WaitShown(first));
  // Minimized first, so that the second call has something to restore and isMinimized() can show
  // that it did.
  first->showMinimized();
  ServiceAgreementFormEx* again = ServiceAgreementFormEx::ShowServiceAgreement(u"Rules", url);
  EXPECT_EQ(again, first);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_EQ(first->DownloadCount(), 1);
  EXPECT_EQ(WindowRegistry::GetInstance()
                .GetWindowsByClassName(ServiceAgreementFormEx::kClassName)
                .size(),
            1);

  // Same address but a new title opens a second window: the title, not the address, decides reuse.
  ServiceAgreementFormEx* other = ServiceAgreementFormEx::ShowServiceAgreement(u"Agreement", url);
  EXPECT_NE(other, first);
  EXPECT_EQ(other->windowTitle(), QStringLiteral("维克萨乐Agreement"));
}

TEST_F(ServiceAgreementTest, QuickPageNeverShowsTheOverlay) {
  auto* window =
      ServiceAgreementFormEx::ShowServiceAgreement(u"Quick", Page("q.html", "<b>Text</b>"));
  // Read before the page has arrived, so the size must not depend on the content.
  EXPECT_EQ(window->size(), QSize(668, 472));
  ASSERT_TRUE(WaitShown(window));
  EXPECT_FALSE(window->IsContentEmpty());
  EXPECT_EQ(window->ContentLabel()->text(), "<b>Text</b>");
  EXPECT_FALSE(window->Loading()->isVisible());
  // Not visible is not enough: an overlay still pending could appear over the text later.
  EXPECT_FALSE(window->Loading()->IsShowPending());
}

TEST_F(ServiceAgreementTest, EmptyOrFailedPageLeavesTheOverlayComing) {
  const std::string missing =
      QUrl::fromLocalFile(dir_.filePath("none.html")).toString().toStdString();
  // The address doubles as the title, so each page gets a window of its own and the second pass
  // does not reuse the first.
  for (const std::string& url : {Page("empty.html", ""), missing}) {
    auto* window = ServiceAgreementFormEx::ShowServiceAgreement(
        QString::fromStdString(url).toStdU16String(), url);
    ASSERT_TRUE(WaitShown(window));
    EXPECT_TRUE(window->IsContentEmpty());
    EXPECT_TRUE(window->ContentLabel()->text().isEmpty());
    // Either state passes, since timing decides whether the overlay is still pending or already
    // up.
    EXPECT_TRUE(window->Loading()->IsShowPending() || window->Loading()->isVisible());
  }
}

// The pages come from the service over https; start-up makes Qt's own network
// stack trust the configured CA file, which certifies the development service.
// The file is still being read when the windows ask for their pages.
TEST_F(ServiceAgreementTest, ServicePageLoadsOverHttpsThroughTheConfiguredCa) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  // Taken before Load so that reading the CA file is held back until Release below, and the first
  // window asks for its page too early.
  HeldThreadPool pool;
  CaTrust::GetInstance()->Load(service.caFile());
  struct Case {
    int port;
    bool shown;
  } cases[] = {{service.port(), true}, {service.untrustedPort(), false}};
  // The trusted port goes first and meets the unfinished load; its page can appear only once the
  // CA is in, so the second pass skips the branch below.
  for (const Case& c : cases) {
    const std::string url =
        "https://localhost:" + std::to_string(c.port) + "/pages/service_agreement.html";
    auto* window =
        ServiceAgreementFormEx::ShowServiceAgreement(QString::number(c.port).toStdU16String(), url);
    ASSERT_TRUE(
        WaitUntil([window] { return window->DownloadCount() > 0; }, std::chrono::seconds(10)));
    if (!CaTrust::GetInstance()->IsLoaded()) {
      // The download is counted already, but no reply object may exist yet: the request has to
      // wait for the CA file.
      EXPECT_TRUE(window->findChildren<QNetworkReply*>().isEmpty())
          << "the request went out before the CA file was in";
      pool.Release();
    }
    ASSERT_TRUE(WaitShown(window));
    EXPECT_EQ(window->ContentLabel()->text().contains("本协议是老师与平台之间"), c.shown) << c.port;
    EXPECT_EQ(window->IsContentEmpty(), !c.shown) << c.port;
  }
}

// An error page, or a small compressed page that inflates past the bound, is
// not shown: the window stays empty with its overlay coming.
TEST_F(ServiceAgreementTest, ErrorOrOversizedPageIsNotShown) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  CaTrust::GetInstance()->Load(service.caFile());
  DevServiceControl control(service);
  // The page is sent gzip-compressed and unpacks to 8 MB, so a limit on the received bytes alone
  // would not stop it.
  ASSERT_EQ(control.Post("/_control/misbehave",
                         R"({"path": "/pages/inflating.html", "mode": "gzip", "inflated_mb": 8})"),
            "{\"ok\": true}");
  for (const char* page : {"/pages/no_such_page.html", "/pages/inflating.html"}) {
    auto* window = ServiceAgreementFormEx::ShowServiceAgreement(QString(page).toStdU16String(),
                                                                control.Url(page));
    ASSERT_TRUE(WaitShown(window)) << page;
    EXPECT_TRUE(window->IsContentEmpty()) << page;
    EXPECT_TRUE(window->ContentLabel()->text().isEmpty()) << page;
  }
}

TEST_F(ServiceAgreementTest, ClosedWindowIsUnregistered) {
  auto* window = ServiceAgreementFormEx::ShowServiceAgreement(u"Closing", Page("c.html", "x"));
  window->SlotClose();
  // The window may be gone after this line, so the lookup goes by class name and title.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(WindowRegistry::GetInstance().GetWindow(ServiceAgreementFormEx::kClassName, u"Closing"),
            nullptr);
}

}  // namespace
