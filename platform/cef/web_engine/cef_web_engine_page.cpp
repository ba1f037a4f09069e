#include "platform/cef/web_engine/cef_web_engine_page.h"

#include <QWebEngineCertificateError>

#include "platform/cef/ca_trust.h"
#include "platform/cef/cef_certificate_check.h"

namespace {

bool ChainOfTrustedCa(const QWebEngineCertificateError& error) {
  return ChainVerifiesToCa(error.certificateChain(), error.url().host(),
                           CaTrust::GetInstance()->Cas());
}

}  // namespace

CefWebEnginePage::CefWebEnginePage(QObject* parent) : QWebEnginePage(parent) {}

// While the CA file is still loading, the answer waits for it instead of refusing a
// page that it would let through.
bool CefWebEnginePage::certificateError(const QWebEngineCertificateError& error) {
  if (!error.isOverridable()) {
    return false;
  }
  CaTrust* trust = CaTrust::GetInstance();
  if (trust->IsLoaded()) {
    return ChainOfTrustedCa(error);
  }
  QWebEngineCertificateError deferred = error;
  deferred.defer();
  trust->WhenLoaded(this, [deferred]() mutable {
    if (ChainOfTrustedCa(deferred)) {
      deferred.ignoreCertificateError();
    } else {
      deferred.rejectCertificate();
    }
  });
  return false;
}
