/*
 * Runs a Qt WebEngine view for a QCefView and joins the two. The view's signals go out through
 * CefViewEvents; page calls come in over a web channel to the bridge object, and query answers go
 * back as script. GateChannel picks the channel by URL, once ahead of a navigation and again when
 * the address changes. The constructor puts all of this in place before the first Navigate.
 */
#include "platform/cef/web_engine/cef_web_engine_browser.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "platform/cef/cef_host_policy.h"
#include "platform/cef/cef_page_bridge.h"
#include "platform/cef/cef_view_events.h"
#include "platform/cef/web_engine/cef_web_engine_page.h"
#include "platform/cef/web_engine/channel_script.h"
#include "platform/cef/qcef_view.h"

namespace {

// The setup script and the answer script spell this name out again, so all must change together.
// Otherwise channel.objects.QCefClient would be undefined and the waiting calls would fail.
const char kBridgeName[] = "QCefClient";

// Sets up window.QCefClient (invoke, query) as the document is made, as the page's own
// scripts expect it; calls made before the channel opens wait and go in order once it
// does. The other native objects are published under their names then, and the page
// hears QCefReady once its own scripts have run.
const char kBridgeSetup[] = R"JS(
if (!window.QCefClient) {
  var client = null;
  var waiting = [];
  var pending = {};
  var next = 1;
  var send = function (call) { if (client) { call(client); } else { waiting.push(call); } };
  window.QCefClient = {
    invoke: function (name, argument) {
      var n = String(name), a = argument === undefined ? '' : String(argument);
      send(function (c) { c.invoke(n, a); });
    },
    query: function (request, callback) {
      var id = next++, r = String(request);
      pending[id] = callback;
      send(function (c) { c.query(id, r); });
    },
    urlRequest: function (url) { var u = String(url); send(function (c) { c.urlRequest(u); }); },
    _answer: function (id, success, text) { var cb = pending[id]; delete pending[id]; if (cb) { cb(success, text); } }
  };
  whenChannelTransport(function (transport) {
    new QWebChannel(transport, function (channel) {
      Object.keys(channel.objects).forEach(function (name) {
        if (name !== 'QCefClient') { window[name] = channel.objects[name]; }
      });
      client = channel.objects.QCefClient;
      waiting.splice(0).forEach(function (call) { call(client); });
      // Not before the page's own scripts have run: they listen for it.
      var ready = function () { window.dispatchEvent(new Event('QCefReady')); };
      if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', ready);
      } else {
        ready();
      }
    });
  });
}
)JS";

// Hands the view's context menu to the QCefView's own items.
class MenuForwardingView final : public QWebEngineView {
public:
  MenuForwardingView(QCefView* owner) : QWebEngineView(owner), owner_(owner) {}

protected:
  // The base method is not called, so Chromium's own menu stays away. sendEvent delivers before it
  // returns, which is why an event on the stack is enough.
  void contextMenuEvent(QContextMenuEvent* event) override {
    QContextMenuEvent forwarded(event->reason(), owner_->mapFromGlobal(event->globalPos()),
                                event->globalPos());
    QCoreApplication::sendEvent(owner_, &forwarded);
  }

private:
  QCefView* owner_;
};

}  // namespace

CefWebEngineBrowser::CefWebEngineBrowser(QCefView* owner)
    : owner_(owner), view_(new MenuForwardingView(owner)), channel_(new QWebChannel(this)) {
  // The page is set first because it holds the scripts and the channel; what was installed on an
  // earlier page would not carry over.
  view_->setPage(new CefWebEnginePage(view_));
  QPointer<QWebEngineView> view = view_;
  bridge_ = new CefPageBridge(
      owner, [view] { return view ? view->url() : QUrl(); },
      [view](int id, bool success, const QString& text) {
        // The view may be gone or show another page since the query was sent, so both are tested
        // when the answer comes.
        if (!view || !IsServiceHostUrl(view->url())) {
          return;
        }
        // As a JSON array the arguments need no escaping by hand: id 3, success and the text "ok"
        // give _answer.apply(null, [3,true,"ok"]), which removes callback 3 from pending and calls
        // it.
        const QString args = QString::fromUtf8(
            QJsonDocument(QJsonArray{id, success, text}).toJson(QJsonDocument::Compact));
        view->page()->runJavaScript(
            QStringLiteral("window.QCefClient && window.QCefClient._answer.apply(null, %1);")
                .arg(args));
      },
      this);
  channel_->registerObject(QString::fromLatin1(kBridgeName), bridge_);
  // Nothing is dropped onto embedded pages.
  view_->setAcceptDrops(false);
  InstallBridgeScript();
  ConnectNotifications();
}

// The channel is a child of this object and dies with it, while the page belongs to the view and
// can live longer, so the page lets go of the channel first.
CefWebEngineBrowser::~CefWebEngineBrowser() {
  if (view_) {
    view_->page()->setWebChannel(nullptr);
  }
}

QWidget* CefWebEngineBrowser::View() { return view_; }

// The channel is chosen before the load starts, because the setup script looks for it as soon as
// the document is made.
void CefWebEngineBrowser::Navigate(const QUrl& url) {
  GateChannel(url);
  view_->setUrl(url);
}

void CefWebEngineBrowser::RunJavaScript(const QString& script) {
  view_->page()->runJavaScript(script);
}

// The bridge's own name is reserved, and registering under it is silently ignored. The setup
// script copies the channel's objects to window once, when the channel opens, so an object
// registered later does not appear there until another load.
void CefWebEngineBrowser::RegisterInvoker(const QString& name, QObject* object) {
  if (name != QLatin1String(kBridgeName)) {
    channel_->registerObject(name, object);
  }
}

bool CefWebEngineBrowser::CanGoBack() const { return view_->history()->canGoBack(); }

bool CefWebEngineBrowser::CanGoForward() const { return view_->history()->canGoForward(); }

void CefWebEngineBrowser::GoBack() { view_->back(); }

void CefWebEngineBrowser::GoForward() { view_->forward(); }

void CefWebEngineBrowser::Reload() { view_->reload(); }

QUrl CefWebEngineBrowser::CurrentUrl() const { return view_->url(); }

void CefWebEngineBrowser::InstallBridgeScript() {
  view_->page()->scripts().insert(MakeChannelScript(
      QString::fromLatin1(kBridgeName), QWebEngineScript::DocumentCreation, kBridgeSetup));
}

// The connections use this object as their context and end with it, so late signals of the view do
// not reach an owner that is being destroyed.
void CefWebEngineBrowser::ConnectNotifications() {
  QCefView* owner = owner_;
  connect(view_, &QWebEngineView::loadStarted, this, [owner] {
    CefViewEvents::LoadStateChange(owner, true);
    CefViewEvents::LoadStart(owner);
  });
  // Qt reports just a bool here, so 200 stands for any success and -2 for any failure. A failed
  // load gives state false, error -2, then end with 0, in that order.
  connect(view_, &QWebEngineView::loadFinished, this, [this, owner](bool ok) {
    CefViewEvents::LoadStateChange(owner, false);
    if (!ok) {
      // A failed load still ends, so owners refresh what depends on the history.
      CefViewEvents::LoadError(owner, -2, QStringLiteral("load failed"), view_->url().toString());
    }
    CefViewEvents::LoadEnd(owner, ok ? 200 : 0);
  });
  connect(view_, &QWebEngineView::loadProgress, this,
          [owner](int percent) { CefViewEvents::LoadProgress(owner, percent); });
  connect(view_, &QWebEngineView::titleChanged, this,
          [owner](const QString& title) { CefViewEvents::TitleChange(owner, title); });
  // Catches moves that Navigate did not start, such as a followed link or GoBack, and switches the
  // channel before the owner hears of the address.
  connect(view_, &QWebEngineView::urlChanged, this, [this, owner](const QUrl& url) {
    GateChannel(url);
    CefViewEvents::AddressChange(owner, url.toString());
  });
}

// A null channel cuts the page off from the native objects. The comparison leaves the channel
// untouched on a move between two service host pages.
void CefWebEngineBrowser::GateChannel(const QUrl& url) {
  QWebEnginePage* page = view_->page();
  QWebChannel* wanted = IsServiceHostUrl(url) ? channel_ : nullptr;
  if (page->webChannel() != wanted) {
    page->setWebChannel(wanted);
  }
}
