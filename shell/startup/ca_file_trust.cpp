#include "shell/startup/ca_file_trust.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include "platform/cef/cef_manager.h"

void TrustCaFile(const std::string& ca_file) {
  const QList<QSslCertificate> cas = QSslCertificate::fromPath(
      QString::fromStdString(ca_file), QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  // Once a configuration holds CAs of its own, Qt stops looking up the system's
  // roots on demand; they are put in first so that they stay trusted.
  if (config.caCertificates().isEmpty()) {
    config.addCaCertificates(QSslConfiguration::systemCaCertificates());
  }
  config.addCaCertificates(cas);
  QSslConfiguration::setDefaultConfiguration(config);
  CefManager::GetInstance()->SetTrustedCaCertificates(cas);
}
