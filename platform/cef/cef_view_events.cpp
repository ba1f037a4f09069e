/*
 * Carries a browser's reports to the view's protected on… methods, which it may call as a friend
 * of QCefView. Load, address, progress and title reports pass straight through. Calls made by a
 * page carry that page's origin and reach the view only if the origin is a service host.
 */
#include "platform/cef/cef_view_events.h"

#include <QDebug>

#include "platform/cef/cef_host_policy.h"
#include "platform/cef/qcef_view.h"

namespace {

// The warning leaves out the origin's user info, so that a name or password in the URL stays out
// of the log.
bool Allowed(const QUrl& origin, const char* what) {
  if (IsServiceHostUrl(origin)) {
    return true;
  }
  qWarning().noquote() << "QCefView: dropped" << what << "from"
                       << origin.toString(QUrl::RemoveUserInfo);
  return false;
}

}  // namespace

void CefViewEvents::LoadStateChange(QCefView* view, bool loading) {
  view->onLoadStateChange(loading);
}

void CefViewEvents::LoadStart(QCefView* view) { view->onLoadStart(); }

void CefViewEvents::LoadEnd(QCefView* view, int http_status) { view->onLoadEnd(http_status); }

void CefViewEvents::LoadError(QCefView* view, int code, const QString& text, const QString& url) {
  view->onLoadError(code, text, url);
}

void CefViewEvents::AddressChange(QCefView* view, const QString& url) {
  view->onAddressChange(url);
}

void CefViewEvents::LoadProgress(QCefView* view, int percent) { view->onLoadProgress(percent); }

void CefViewEvents::TitleChange(QCefView* view, const QString& title) {
  view->onTitleChange(title);
}

void CefViewEvents::UrlRequest(QCefView* view, const QUrl& origin, const QString& url) {
  if (Allowed(origin, "a URL request")) {
    view->onQCefUrlRequest(url);
  }
}

bool CefViewEvents::PageCall(QCefView* view, const QUrl& origin, const QString& name,
                             const QString& argument) {
  if (!Allowed(origin, "a page call")) {
    return false;
  }
  view->onPageCall(name, argument);
  return true;
}

// A refused query is answered with -1 at once, as the page's callback would otherwise go on
// waiting. True means that the view got the query, not that it answered.
bool CefViewEvents::Query(QCefView* view, const QUrl& origin, const QCefQuery& query) {
  if (!Allowed(origin, "a query")) {
    query.responseFailure(-1, QStringLiteral("not allowed"));
    return false;
  }
  view->onQCefQueryRequest(query);
  return true;
}
