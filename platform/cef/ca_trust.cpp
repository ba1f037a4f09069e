#include "platform/cef/ca_trust.h"

#include <QRunnable>
#include <QSslConfiguration>
#include <QThreadPool>
#include <memory>

CaTrust* CaTrust::GetInstance() {
  // Never destroyed: a pool thread may still report to it while the process exits.
  static CaTrust* trust = new CaTrust;
  return trust;
}

void CaTrust::Load(const std::string& ca_file) {
  const int generation = ++generation_;
  loading_ = true;
  const QString path = QString::fromStdString(ca_file);
  QThreadPool::globalInstance()->start(QRunnable::create([this, generation, path] {
    const QList<QSslCertificate> cas =
        QSslCertificate::fromPath(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    const QList<QSslCertificate> system_cas = QSslConfiguration::systemCaCertificates();
    QMetaObject::invokeMethod(
        this, [this, generation, cas, system_cas] { Apply(generation, cas, system_cas); },
        Qt::QueuedConnection);
  }));
}

void CaTrust::WhenLoaded(QObject* context, std::function<void()> then) {
  if (!loading_) {
    then();
    return;
  }
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(this, &CaTrust::SignalLoaded, context, [connection, then] {
    QObject::disconnect(*connection);
    then();
  });
}

void CaTrust::Apply(int generation, const QList<QSslCertificate>& cas,
                    const QList<QSslCertificate>& system_cas) {
  if (generation != generation_) {
    return;
  }
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  // Once a configuration holds CAs of its own, Qt stops looking up the system's
  // roots on demand; they are put in first so that they stay trusted.
  if (config.caCertificates().isEmpty()) {
    config.addCaCertificates(system_cas);
  }
  config.addCaCertificates(cas);
  QSslConfiguration::setDefaultConfiguration(config);
  cas_ = cas;
  loading_ = false;
  emit SignalLoaded();
}
