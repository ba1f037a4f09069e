#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <functional>
#include <string>

// The CAs of the configured CA file, trusted besides the system's roots by Qt's own
// network stack and by the embedded browser (which overrides a certificate error only
// for a chain of these CAs). Reading the file and the system's store is disk work, so
// it runs on a pool thread and the GUI thread only applies the result; what needs the
// CAs before then waits through WhenLoaded. Used from the GUI thread.
class CaTrust : public QObject {
  Q_OBJECT

public:
  static CaTrust* GetInstance();

  // Starts loading and returns at once; a later Load supersedes one still under way.
  void Load(const std::string& ca_file);
  // False only while a load is under way: with no CA file there is nothing to wait for.
  bool IsLoaded() const { return !loading_; }
  // The CA file's certificates, empty until loaded.
  const QList<QSslCertificate>& Cas() const { return cas_; }
  // Runs `then` once loaded: at once when nothing is under way, else from the event
  // loop, and not at all once `context` is gone.
  void WhenLoaded(QObject* context, std::function<void()> then);

signals:
  void SignalLoaded();

private:
  CaTrust() = default;
  void Apply(int generation, const QList<QSslCertificate>& cas,
             const QList<QSslCertificate>& system_cas);

  int generation_ = 0;
  bool loading_ = false;
  QList<QSslCertificate> cas_;
};
