/*
 * Lets a page with a certificate error load only when its chain verifies for the URL's host
 * against the manager's CA certificates.
 */
#include "platform/cef/cef_web_engine_page.h"

#include <QWebEngineCertificateError>

#include "platform/cef/cef_certificate_check.h"
#include "platform/cef/cef_manager.h"

CefWebEnginePage::CefWebEnginePage(QObject* parent) : QWebEnginePage(parent) {}

// An error that may not be overridden ends the test at once, whatever its chain.
bool CefWebEnginePage::certificateError(const QWebEngineCertificateError& error) {
  return error.isOverridable() &&
         ChainVerifiesToCa(error.certificateChain(), error.url().host(),
                           CefManager::GetInstance()->TrustedCaCertificates());
}
