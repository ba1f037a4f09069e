/*
 * Shows a page that the program drives and the user cannot operate. The constructor installs the
 * filtering page first, since the settings, the channel and the setup script all attach to it. The
 * program then registers its script object, loads a URL and steers the page by script.
 */
#include "platform/cef/web_engine/cef_web_presentation.h"

#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "platform/cef/web_engine/cef_web_engine_page.h"
#include "platform/cef/web_engine/channel_script.h"

namespace {

// Navigations the rules refuse are refused in every frame, so that no other page
// reaches the script object.
class PresentationPage final : public CefWebEnginePage {
public:
  PresentationPage(QObject* parent, std::function<bool(const QUrl&)> accept)
      : CefWebEnginePage(parent), accept_(std::move(accept)) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                               bool /*is_main_frame*/) override {
    // With no rule given, the navigation is refused.
    return accept_ && accept_(url);
  }

private:
  std::function<bool(const QUrl&)> accept_;
};

}  // namespace

CefWebPresentation::CefWebPresentation(QWidget* parent, const CefPresentationRules& rules)
    : QWebEngineView(parent), object_name_(rules.object_name), channel_(new QWebChannel(this)) {
  setPage(new PresentationPage(this, rules.accept_navigation));
  LockDown();
  page()->setWebChannel(channel_);
  InstallScriptObjectSetup(rules);
  // The callback is looked up when the signal fires, so it can be set or replaced after
  // construction; a load that ends before then goes unreported.
  connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (load_finished_) {
      load_finished_(ok);
    }
  });
}

// Channel and page are both children of this view, so the link between them is cut while both
// still exist.
CefWebPresentation::~CefWebPresentation() { page()->setWebChannel(nullptr); }

void CefWebPresentation::Load(const QUrl& url) { setUrl(url); }

void CefWebPresentation::RunScript(const QString& script) { page()->runJavaScript(script); }

void CefWebPresentation::SetLoadFinishedCallback(LoadFinishedCallback callback) {
  load_finished_ = std::move(callback);
}

// A web channel names its objects to a page when the page connects, so register the object before
// Load.
void CefWebPresentation::SetScriptObject(QObject* object) {
  channel_->registerObject(object_name_, object);
}

// The page settings limit what the page can reach, and the widget settings below keep the user's
// input from it.
void CefWebPresentation::LockDown() {
  QWebEngineSettings* settings = page()->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // The page's audio is started by the program, never by a click on the page.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  // Mouse events pass to the widget behind, as if this view were not there.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAcceptDrops(false);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void CefWebPresentation::InstallScriptObjectSetup(const CefPresentationRules& rules) {
  page()->scripts().insert(
      MakeChannelScript(rules.object_name, QWebEngineScript::DocumentCreation, rules.object_setup));
}
