/*
 * Checks that the configured CA is added to the trusted roots without replacing them, and that the
 * browser's certificate override is limited to that CA. The suite starts one development service
 * and hands its CA file to TrustCaFile once; the tests then compare certificate lists and run
 * chains taken from both listeners through ChainVerifiesToCa.
 */
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <gtest/gtest.h>

#include "platform/cef/cef_certificate_check.h"
#include "platform/cef/cef_manager.h"
#include "shell/startup/ca_file_trust.h"
#include "tests/support/dev_service_process.h"

namespace {

// The development service's two listeners: one certified by the CA file that
// start-up is given, one by a CA nobody trusts.
class TrustCaFileTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    service_ = new DevServiceProcess;
    if (service_->started()) {
      TrustCaFile(service_->caFile());
    }
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  // A fatal failure here skips the test body, so the tests can use the service without checking it
  // again.
  void SetUp() override { ASSERT_TRUE(service_->started()); }

  // The chain a listener presents, taken without checking it.
  static QList<QSslCertificate> PresentedChain(int port) {
    QSslSocket socket;
    // QueryPeer asks for the certificate but does not fail the handshake over it, so the untrusted
    // listener's chain can be fetched too.
    socket.setPeerVerifyMode(QSslSocket::QueryPeer);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), static_cast<quint16>(port));
    // Waits up to ten seconds; a failed handshake gives an empty list, which the caller has to
    // rule out.
    return socket.waitForEncrypted(10000) ? socket.peerCertificateChain()
                                          : QList<QSslCertificate>();
  }

  static DevServiceProcess* service_;
};

DevServiceProcess* TrustCaFileTest::service_ = nullptr;

TEST_F(TrustCaFileTest, SystemRootsStayTrustedBesideTheConfiguredCa) {
  const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
  const QList<QSslCertificate> configured =
      QSslCertificate::fromPath(QString::fromStdString(service_->caFile()));
  const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
  ASSERT_EQ(configured.size(), 1);
  ASSERT_FALSE(system.isEmpty());
  EXPECT_TRUE(trusted.contains(configured.first()));
  EXPECT_TRUE(trusted.contains(system.first()));
  EXPECT_TRUE(trusted.contains(system.last()));
  // The browser side holds the file's CA alone, without the system roots.
  EXPECT_EQ(CefManager::GetInstance()->TrustedCaCertificates(), configured);
}

TEST_F(TrustCaFileTest, BrowserOverridesOnlyAChainOfTheConfiguredCaForItsHost) {
  const QList<QSslCertificate> cas = CefManager::GetInstance()->TrustedCaCertificates();
  const QList<QSslCertificate> service = PresentedChain(service_->port());
  const QList<QSslCertificate> other = PresentedChain(service_->untrustedPort());
  ASSERT_FALSE(service.isEmpty());
  ASSERT_FALSE(other.isEmpty());
  // The last certificate of the presented chain stands for the CA that issued it.
  const QList<QSslCertificate> other_ca = {other.last()};
  // Only the first two rows are accepted. Passing other_ca together with its own chain is still
  // refused, because that CA was never added to Qt's trusted list: matching the given CA is not
  // enough.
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

}  // namespace
