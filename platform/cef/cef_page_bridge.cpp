/*
 * Passes calls from page script on to CefViewEvents with the view and the page's address, which is
 * fetched anew for each call. Answers to queries go back through answer_ under the id the script
 * gave.
 */
#include "platform/cef/cef_page_bridge.h"

#include "platform/cef/cef_view_events.h"

CefPageBridge::CefPageBridge(QCefView* view, UrlSource page_url, Answer answer, QObject* parent)
    : QObject(parent), view_(view), page_url_(std::move(page_url)), answer_(std::move(answer)) {}

void CefPageBridge::invoke(const QString& name, const QString& argument) {
  CefViewEvents::PageCall(view_, page_url_(), name, argument);
}

void CefPageBridge::query(int id, const QString& request) {
  // The responder holds a copy of the callback instead of this, so answering late does not touch
  // the bridge.
  Answer answer = answer_;
  CefViewEvents::Query(
      view_, page_url_(),
      QCefQuery(request, [answer, id](bool success, const QString& text, int /*error*/) {
        answer(id, success, text);
      }));
}

void CefPageBridge::urlRequest(const QString& url) {
  CefViewEvents::UrlRequest(view_, page_url_(), url);
}
