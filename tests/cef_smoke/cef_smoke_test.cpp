#include <dlfcn.h>
#include <cstring>
#include <gtest/gtest.h>
#include <link.h>

#include "tests/support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "platform/cef/cef_host_policy.h"
#include "platform/cef/ca_trust.h"
#include "platform/cef/cef_manager.h"
#include "platform/cef/qcef_view.h"
#include "tests/support/dev_service_process.h"
#include "ui_kit/service_host_policy.h"
#include "tests/support/test_set_up.h"

namespace {

// The web engine starts its own processes; on a busy machine its first page
// has taken over 30 s, and a wait ends as soon as the page is there.
constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(90);

// The web engine takes its process-wide switches before the application exists.
const bool kRegistered =
    RegisterTestSetUp(TestSetUpPhase::kBeforeApplication, [] { CefManager::PrepareProcess(); });

const char kPage[] = R"HTML(<!DOCTYPE html>
<html><head><title>Smoke page</title></head><body>
<script>
window.addEventListener('QCefReady', function () {
  QCefClient.invoke('hello', 'world');
  QCefClient.query('shout', function (ok, text) { document.title = ok ? text : 'refused'; });
});
</script></body></html>)HTML";

// Calls the native side from its first script, before the channel can have opened; its
// body, and the listener there, come only after a pause in which the channel opens.
const char kEarlyCallsPage[] = R"HTML(<!DOCTYPE html>
<html><head><title>Early calls</title>
<script>QCefClient.invoke('first', '1'); QCefClient.invoke('second', '2');</script>
</head><body><!--later--><script>
window.addEventListener('QCefReady', function () { QCefClient.invoke('ready', '3'); });
</script></body></html>)HTML";

// Where a page's text pauses before its rest is sent.
const char kLater[] = "<!--later-->";
constexpr int kPauseMs = 1500;

// Serves one page over plain HTTP on loopback, as a service host would.
class PageServer : public QTcpServer {
public:
  explicit PageServer(const char* page = kPage) {
    connect(this, &QTcpServer::newConnection, this, [this, page] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, page] {
          if (!socket->readAll().contains("\r\n\r\n")) {
            return;
          }
          const QByteArray body(page);
          const int pause = body.indexOf(kLater);
          socket->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
              "Content-Length: " +
              QByteArray::number(body.size()) + "\r\n\r\n" + (pause < 0 ? body : body.left(pause)));
          if (pause < 0) {
            socket->disconnectFromHost();
            return;
          }
          QTimer::singleShot(kPauseMs, socket, [socket, rest = body.mid(pause)] {
            socket->write(rest);
            socket->disconnectFromHost();
          });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
};

class SmokeView : public QCefView {
public:
  using QCefView::QCefView;
  int load_end = -1;
  bool load_error = false;
  QString title;
  QStringList calls;

  void ShowSmall() {
    resize(400, 300);
    show();
  }

protected:
  void onLoadEnd(int status) override { load_end = status; }
  void onLoadError(int, const QString&, const QString&) override { load_error = true; }
  void onTitleChange(const QString& text) override { title = text; }
  void onPageCall(const QString& name, const QString& argument) override {
    calls << name + " " + argument;
  }
  void onQCefQueryRequest(const QCefQuery& query) override {
    query.responseSuccess(query.reqeust().toUpper());
  }
};

class CefSmokeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!CefManager::GetInstance()->Initialize()) {
      GTEST_SKIP() << "Qt WebEngine needs an X display (platform '"
                   << QGuiApplication::platformName().toStdString()
                   << "'); ctest runs this test under xvfb-run -a when xvfb is installed";
    }
  }

  // The server's origin, made the configured web host; empty when it cannot listen.
  static QString ServeAsWebHost(PageServer* server) {
    if (!server->listen(QHostAddress::LocalHost)) {
      return QString();
    }
    const QString origin = QString("http://127.0.0.1:%1").arg(server->serverPort());
    AppConfig::SetHost("API_WEB_HOST", origin.toStdString());
    SetServiceHostPolicy(&IsConfiguredServiceOrigin);
    return origin;
  }
};

TEST_F(CefSmokeTest, ServicePageLoadsAndCallsNativeCode) {
  PageServer server;
  const QString origin = ServeAsWebHost(&server);
  ASSERT_FALSE(origin.isEmpty());

  SmokeView view(origin + "/page", nullptr);
  view.ShowSmall();
  ASSERT_TRUE(WaitUntil([&] { return view.load_end == 200; }, kDeadline))
      << "the page did not load";
  EXPECT_TRUE(WaitUntil([&] { return view.calls.contains("hello world"); }, kDeadline))
      << "the page call did not arrive";
  EXPECT_TRUE(WaitUntil([&] { return view.title == "SHOUT"; }, kDeadline))
      << "the query answer did not reach the page";
}

// Calls made before the channel opens wait for it, and the page hears that the client is
// ready only once its own scripts have run.
TEST_F(CefSmokeTest, EarlyCallsArriveInOrderAndReadyComesAfterThePagesScripts) {
  PageServer server(kEarlyCallsPage);
  const QString origin = ServeAsWebHost(&server);
  ASSERT_FALSE(origin.isEmpty());

  SmokeView view(origin + "/early", nullptr);
  view.ShowSmall();
  ASSERT_TRUE(WaitUntil([&] { return view.calls.size() >= 3; }, kDeadline))
      << "the calls did not arrive: " << view.calls.join(", ").toStdString();
  EXPECT_EQ(view.calls, (QStringList{"first 1", "second 2", "ready 3"}));
}

TEST_F(CefSmokeTest, MissingPageReportsAnError) {
  QTemporaryDir dir;
  SmokeView view(dir.path() + "/missing.html", nullptr);
  view.ShowSmall();
  ASSERT_TRUE(WaitUntil([&] { return view.load_end == 0; }, kDeadline));
  EXPECT_TRUE(view.load_error);
}

// The engine's own roots do not know the development service's CA; start-up
// hands it the configured CA file, and only chains of that CA get through.
TEST_F(CefSmokeTest, HttpsPageOfTheDevelopmentServiceLoadsThroughTheConfiguredCa) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  CaTrust::GetInstance()->Load(service.caFile());
  const QString page = QStringLiteral("https://localhost:%1/pages/service_agreement.html");

  SmokeView trusted(page.arg(service.port()), nullptr);
  trusted.ShowSmall();
  ASSERT_TRUE(WaitUntil([&] { return trusted.load_end >= 0; }, kDeadline));
  EXPECT_EQ(trusted.load_end, 200);
  EXPECT_FALSE(trusted.load_error);
  EXPECT_TRUE(WaitUntil([&] { return trusted.title == QStringLiteral("服务协议"); }, kDeadline));

  SmokeView untrusted(page.arg(service.untrustedPort()), nullptr);
  untrusted.ShowSmall();
  ASSERT_TRUE(WaitUntil([&] { return untrusted.load_end >= 0; }, kDeadline));
  EXPECT_EQ(untrusted.load_end, 0) << "a certificate of another CA is still refused";
  EXPECT_TRUE(untrusted.load_error);
}

// A page of one host shows pictures of the development service: a picture's
// certificate is checked as a page's is, through the configured CA.
TEST_F(CefSmokeTest, PicturesOnAnotherHostsPageGetThroughOnlyWithTheConfiguredCa) {
  DevServiceProcess service;
  ASSERT_TRUE(service.started());
  CaTrust::GetInstance()->Load(service.caFile());
  const struct {
    int port;
    const char* title;
  } cases[] = {{service.port(), "shown"}, {service.untrustedPort(), "refused"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const QByteArray page =
        QStringLiteral("<!DOCTYPE html><html><head><title>waiting</title></head><body>"
                       "<img src='https://localhost:%1/static/portrait/teacher.png'"
                       " onload=\"document.title='shown'\" onerror=\"document.title='refused'\">"
                       "</body></html>")
            .arg(c.port)
            .toUtf8();
    PageServer server(page.constData());
    const QString origin = ServeAsWebHost(&server);
    ASSERT_FALSE(origin.isEmpty());
    SmokeView view(origin + "/", nullptr);
    view.ShowSmall();
    ASSERT_TRUE(
        WaitUntil([&] { return view.title == "shown" || view.title == "refused"; }, kDeadline));
    EXPECT_EQ(view.title, QString::fromLatin1(c.title));
  }
}

}  // namespace

namespace {

using DlcloseFunction = int (*)(void*);

bool IsGlDriver(void* handle) {
  link_map* map = nullptr;
  return dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
         std::strstr(map->l_name, "/dri/") != nullptr;
}

}  // namespace

// On a busy machine the engine's GPU channel fails and it draws through Mesa's
// software GL driver, which leaks a little. Unloaded before the leak check, its
// frames would have no name; kept loaded, they carry the driver's name, which
// tests/lsan.supp suppresses, while leaks of our own code still fail the run.
extern "C" int dlclose(void* handle) {
  static const auto real_dlclose = reinterpret_cast<DlcloseFunction>(dlsym(RTLD_NEXT, "dlclose"));
  if (IsGlDriver(handle)) {
    return 0;
  }
  return real_dlclose(handle);
}
