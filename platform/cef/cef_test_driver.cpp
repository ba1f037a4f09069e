/*
 * Plays the page's side of a web view without an engine. Install makes the manager hand out
 * scripted browsers; after that, some methods raise page events through CefViewEvents and others
 * read back what the scripted browser recorded. The reading methods go through Scripted, so a view
 * with another kind of backend gives empty results instead of a crash.
 */
#include "platform/cef/cef_test_driver.h"

#include <QMenu>
#include <QMetaObject>

#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_manager.h"
#include "platform/cef/cef_scripted_browser.h"
#include "platform/cef/cef_view_events.h"
#include "platform/cef/qcef_view.h"

void CefTestDriver::Install() {
  // Each call makes a new browser, so views do not share history or scripts.
  CefManager::GetInstance()->SetBrowserFactory(
      [](QCefView* /*view*/) { return std::make_unique<CefScriptedBrowser>(); });
}

void CefTestDriver::Uninstall() { CefManager::GetInstance()->SetBrowserFactory(nullptr); }

// Raises events only and adds nothing to the history; FollowLink therefore navigates first and
// then calls this.
void CefTestDriver::FinishLoad(QCefView* view, int http_status) {
  CefViewEvents::LoadStateChange(view, true);
  CefViewEvents::LoadStart(view);
  CefViewEvents::LoadStateChange(view, false);
  CefViewEvents::LoadEnd(view, http_status);
}

// The error is raised after loading is switched off and before the end, which carries status 0 in
// place of an HTTP status.
void CefTestDriver::FailLoad(QCefView* view, int error_code, const QString& error_text) {
  CefViewEvents::LoadStateChange(view, true);
  CefViewEvents::LoadStart(view);
  CefViewEvents::LoadStateChange(view, false);
  CefViewEvents::LoadError(view, error_code, error_text, view->currentUrl().toString());
  CefViewEvents::LoadEnd(view, 0);
}

void CefTestDriver::FollowLink(QCefView* view, const QString& url) {
  view->navigateToUrl(url);
  FinishLoad(view);
}

void CefTestDriver::SetTitle(QCefView* view, const QString& title) {
  CefViewEvents::TitleChange(view, title);
}

bool CefTestDriver::PageCall(QCefView* view, const QString& name, const QString& argument) {
  return CefViewEvents::PageCall(view, view->currentUrl(), name, argument);
}

bool CefTestDriver::Query(QCefView* view, const QString& request, QCefQuery::Responder answer) {
  return CefViewEvents::Query(view, view->currentUrl(), QCefQuery(request, std::move(answer)));
}

// The host is checked here to give the caller a result: true means that the request was handed on,
// not that anything acted on it.
bool CefTestDriver::UrlRequest(QCefView* view, const QString& url) {
  if (!IsServiceHostUrl(view->currentUrl())) {
    return false;
  }
  CefViewEvents::UrlRequest(view, view->currentUrl(), url);
  return true;
}

// Calls a method without arguments by name on the object registered as invoker. It returns false,
// leaving text_result alone, when no such object is registered or the page is not on a service
// host. The method must be known to Qt's meta-object system, and must return a QString when
// text_result is given.
bool CefTestDriver::InvokeMethod(QCefView* view, const QString& invoker, const char* method,
                                 QString* text_result) {
  QObject* object = Invoker(view, invoker);
  if (object == nullptr || !IsServiceHostUrl(view->currentUrl())) {
    return false;
  }
  if (text_result != nullptr) {
    // A direct call finishes before invokeMethod returns, so text_result is already filled in for
    // the caller.
    return QMetaObject::invokeMethod(object, method, Qt::DirectConnection,
                                     Q_RETURN_ARG(QString, *text_result));
  }
  return QMetaObject::invokeMethod(object, method, Qt::DirectConnection);
}

std::vector<QUrl> CefTestDriver::History(QCefView* view) {
  CefScriptedBrowser* browser = Scripted(view);
  return browser ? browser->History() : std::vector<QUrl>();
}

QStringList CefTestDriver::Scripts(QCefView* view) {
  CefScriptedBrowser* browser = Scripted(view);
  return browser ? browser->Scripts() : QStringList();
}

int CefTestDriver::ReloadCount(QCefView* view) {
  CefScriptedBrowser* browser = Scripted(view);
  return browser ? browser->ReloadCount() : 0;
}

QObject* CefTestDriver::Invoker(QCefView* view, const QString& name) {
  CefScriptedBrowser* browser = Scripted(view);
  return browser ? browser->Invoker(name) : nullptr;
}

// The cast gives null when the backend is of another kind or there is none.
CefScriptedBrowser* CefTestDriver::Scripted(QCefView* view) {
  return dynamic_cast<CefScriptedBrowser*>(view->Backend());
}

// Taking the menu from its parent means that the parent no longer deletes it; the caller has to.
QMenu* CefTestDriver::ContextMenu(QCefView* view) {
  QMenu* menu = view->BuildContextMenu();
  menu->setParent(nullptr);
  return menu;
}
