/*
 * Checks how the CA file given at start-up joins the certificates Qt trusts, and when a browser
 * certificate error may be overridden because of it. The suite shares one development service
 * process and the CaTrust singleton, loaded once before the first test. Two tests load again, with
 * the thread pool held so that the order of events is fixed. Both end with the service's CA file
 * loaded, which the other tests rely on in whatever order they run.
 */
#include "platform/cef/ca_trust.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <gtest/gtest.h>

#include "platform/cef/cef_certificate_check.h"
#include "tests/support/wait_until.h"
#include "tests/shell/held_thread_pool.h"
#include "tests/support/dev_service_process.h"

namespace {

constexpr std::chrono::milliseconds kDeadlineMs{30000};

// The development service's two listeners: one certified by the CA file that
// start-up is given, one by a CA nobody trusts.
class CaTrustTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    service_ = new DevServiceProcess;
    if (service_->started()) {
      CaTrust::GetInstance()->Load(service_->caFile());
      // The result is not looked at here: SetUp asserts IsLoaded, so a load that never finished
      // fails each test before its body runs.
      WaitUntil([] { return CaTrust::GetInstance()->IsLoaded(); }, kDeadlineMs);
    }
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(service_->started());
    ASSERT_TRUE(CaTrust::GetInstance()->IsLoaded());
  }

  static QList<QSslCertificate> Configured() {
    // Read straight from the file, without CaTrust, so that it can serve as the expected value for
    // what CaTrust holds.
    return QSslCertificate::fromPath(QString::fromStdString(service_->caFile()));
  }

  // The chain a listener presents, taken without checking it.
  static QList<QSslCertificate> PresentedChain(int port) {
    QSslSocket socket;
    // QueryPeer asks for the certificate but does not break off over an invalid one. With full
    // verification the handshake with the untrusted listener would fail and leave no chain to look
    // at.
    socket.setPeerVerifyMode(QSslSocket::QueryPeer);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), static_cast<quint16>(port));
    // A failed or timed-out handshake gives an empty list, which the caller has to rule out before
    // using first() or last().
    return socket.waitForEncrypted(10000) ? socket.peerCertificateChain()
                                          : QList<QSslCertificate>();
  }

  static DevServiceProcess* service_;
};

DevServiceProcess* CaTrustTest::service_ = nullptr;

TEST_F(CaTrustTest, SystemRootsStayTrustedBesideTheConfiguredCa) {
  const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
  const QList<QSslCertificate> configured = Configured();
  const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
  ASSERT_EQ(configured.size(), 1);
  ASSERT_FALSE(system.isEmpty());
  EXPECT_TRUE(trusted.contains(configured.first()));
  // A default configuration whose CA list had been replaced instead of extended would have lost
  // the system's roots.
  EXPECT_TRUE(trusted.contains(system.first()));
  EXPECT_TRUE(trusted.contains(system.last()));
  EXPECT_EQ(CaTrust::GetInstance()->Cas(), configured);
}

TEST_F(CaTrustTest, BrowserOverridesOnlyAChainOfTheConfiguredCaForItsHost) {
  const QList<QSslCertificate> cas = CaTrust::GetInstance()->Cas();
  const QList<QSslCertificate> service = PresentedChain(service_->port());
  const QList<QSslCertificate> other = PresentedChain(service_->untrustedPort());
  ASSERT_FALSE(service.isEmpty());
  ASSERT_FALSE(other.isEmpty());
  const QList<QSslCertificate> other_ca = {other.last()};
  // To be accepted, a chain must pass Qt's own check for the host and also end at one of the given
  // CAs. The rows break one condition at a time. An empty host needs its own refusal, because
  // QSslCertificate::verify skips the name check when it gets no name.
  struct Case {
    QList<QSslCertificate> chain;
    QString host;
    QList<QSslCertificate> cas;
    bool accepted;
    const char* what;
  } cases[] = {
      {service, "localhost", cas, true, "the development service"},
      {{service.first()}, "localhost", cas, true, "the server's certificate without the CA"},
      {service, "example.com", cas, false, "a host the certificate does not name"},
      {service, "", cas, false, "no host"},
      {{}, "localhost", cas, false, "no chain"},
      {service, "localhost", {}, false, "no CA file"},
      {other, "localhost", cas, false, "a chain of another CA"},
      {other, "localhost", other_ca, false, "a CA that Qt's check does not trust"},
      {service, "localhost", other_ca, false, "a chain that ends at another CA than the file's"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChainVerifiesToCa(c.chain, c.host, c.cas), c.accepted) << c.what;
  }
}

// Start-up calls Load on the GUI thread before the first window: the files are read
// on a pool thread, and what needs the CAs runs only once they are in.
TEST_F(CaTrustTest, LoadReadsOffTheCallingThreadAndHoldsBackWhatNeedsTheCas) {
  CaTrust* trust = CaTrust::GetInstance();
  HeldThreadPool pool;
  trust->Load(service_->caFile());
  // The suite's first load had already finished, so this also shows that Load takes IsLoaded back
  // to false before it returns.
  EXPECT_FALSE(trust->IsLoaded()) << "Load did the reading itself";

  QObject waiter;
  auto* gone = new QObject;
  bool waiter_ran = false;
  bool gone_ran = false;
  trust->WhenLoaded(&waiter, [&waiter_ran] { waiter_ran = true; });
  trust->WhenLoaded(gone, [&gone_ran] { gone_ran = true; });
  // The callback is tied to the life of its context object: deleted before the load ends, it must
  // never run.
  delete gone;
  QCoreApplication::processEvents();
  EXPECT_FALSE(waiter_ran);

  pool.Release();
  ASSERT_TRUE(WaitUntil([trust] { return trust->IsLoaded(); }, kDeadlineMs));
  EXPECT_TRUE(waiter_ran);
  EXPECT_FALSE(gone_ran);
  EXPECT_EQ(trust->Cas(), Configured());

  bool at_once = false;
  // With the CAs already in, the callback runs inside WhenLoaded itself; no events are processed
  // before the check.
  trust->WhenLoaded(&waiter, [&at_once] { at_once = true; });
  EXPECT_TRUE(at_once);
}

// Two loads under way: the earlier one, done first, must not count as the end.
TEST_F(CaTrustTest, LaterLoadWinsOverOneStillUnderWay) {
  CaTrust* trust = CaTrust::GetInstance();
  QList<QList<QSslCertificate>> announced;
  // The connection has no receiver object and its lambda refers to a local list, while the
  // singleton outlives the test. It must be cut before the list goes out of scope.
  const QMetaObject::Connection connection = QObject::connect(
      trust, &CaTrust::SignalLoaded, [&announced, trust] { announced.append(trust->Cas()); });
  {
    HeldThreadPool pool;
    trust->Load(service_->caFile() + ".missing");
    trust->Load(service_->caFile());
  }
  ASSERT_TRUE(WaitUntil([trust] { return trust->IsLoaded(); }, kDeadlineMs));
  // Gives an announcement that is still queued the chance to arrive, so that a second entry would
  // be noticed.
  QCoreApplication::processEvents();
  QObject::disconnect(connection);
  EXPECT_EQ(announced, QList<QList<QSslCertificate>>{Configured()});
}

}  // namespace
