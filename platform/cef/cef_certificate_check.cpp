/*
 * Decides whether a certificate chain hangs from one of the given CAs. ChainVerifiesToCa strips
 * CAs off the end of the chain, matches the last certificate left to a CA by name through
 * IssuedBy, and leaves the rest to Qt's verify.
 */
#include "platform/cef/cef_certificate_check.h"

#include <QSslError>
#include <algorithm>

namespace {

// Compares names only. A CA without subject attributes matches nothing; otherwise it would match
// any certificate whose issuer is empty.
bool IssuedBy(const QSslCertificate& certificate, const QSslCertificate& ca) {
  const QList<QByteArray> attributes = ca.subjectInfoAttributes();
  if (attributes.isEmpty() || certificate.issuerInfoAttributes() != attributes) {
    return false;
  }
  for (const QByteArray& attribute : attributes) {
    if (certificate.issuerInfo(attribute) != ca.subjectInfo(attribute)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ChainVerifiesToCa(const QList<QSslCertificate>& chain, const QString& host,
                       const QList<QSslCertificate>& cas) {
  // A server may send the CA itself along; the check starts below it.
  QList<QSslCertificate> issued = chain;
  // With the CA sent along, leaf, intermediate, CA becomes leaf, intermediate.
  while (!issued.isEmpty() && cas.contains(issued.last())) {
    issued.removeLast();
  }
  // Without a host, verify would skip the name check, so that case is refused here.
  if (issued.isEmpty() || host.isEmpty()) {
    return false;
  }
  const QSslCertificate& top = issued.last();
  const bool ends_at_ca = std::any_of(
      cas.begin(), cas.end(), [&top](const QSslCertificate& ca) { return IssuedBy(top, ca); });
  return ends_at_ca && QSslCertificate::verify(issued, host).isEmpty();
}
