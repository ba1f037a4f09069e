/*
 * Reads and writes secrets through QtKeychain jobs, turning its asynchronous calls into blocking
 * ones with a local event loop.
 */
#include "ui_kit/secret_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qt5keychain/keychain.h>

namespace {

// Runs a keychain job to its end on the calling thread; false on any error.
bool RunJob(QKeychain::Job& job) {
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  // Other events of the calling thread are still handled while this waits, so its code may be
  // re-entered.
  loop.exec();
  return job.error() == QKeychain::NoError;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service) : service_(service) {}

bool KeychainSecretStore::WriteSecret(const std::string& key, const std::string& value) {
  if (QCoreApplication::instance() == nullptr) {
    return false;
  }
  QKeychain::WritePasswordJob job(service_);
  // The job lives on the stack, so it must not delete itself.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(QString::fromStdString(key));
  // Binary data keeps the bytes of value as they are, with no text conversion.
  job.setBinaryData(QByteArray::fromStdString(value));
  return RunJob(job);
}

bool KeychainSecretStore::ReadSecret(const std::string& key, std::string* value) {
  if (QCoreApplication::instance() == nullptr) {
    return false;
  }
  QKeychain::ReadPasswordJob job(service_);
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(QString::fromStdString(key));
  if (!RunJob(job)) {
    return false;
  }
  *value = job.binaryData().toStdString();
  return true;
}
