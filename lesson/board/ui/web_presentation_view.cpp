#include "lesson/board/ui/web_presentation_view.h"

#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "foundation/log_line.h"
#include "lesson/board/web_address.h"
#include "platform/cef/cef_web_engine_page.h"
#include "platform/cef/channel_script.h"

namespace {

const char kScriptObjectName[] = "ppt";

// Defines window.ppt at once, so that the page's scripts may call it while the
// channel still opens: calls made before are kept and passed on in order. Only
// whole numbers within int reach the program.
const char kScriptObjectSetup[] = R"JS(
(function () {
  if (window.ppt) { return; }
  var names = ['onLoadingStart', 'onLoadingEnd', 'onSlideChange', 'onMovToNxtAnim',
               'onMovToPrvAnim', 'onPlayingStart', 'onPlayingEnd'];
  var target = null;
  var waiting = [];
  var ppt = {};
  names.forEach(function (name) {
    ppt[name] = function (value) {
      var args = [];
      if (value !== undefined) {
        if (!Number.isInteger(value) || Math.abs(value) > 2147483647) { return; }
        args.push(value);
      }
      if (target) { target[name].apply(target, args); } else { waiting.push([name, args]); }
    };
  });
  Object.freeze(ppt);
  Object.defineProperty(window, 'ppt', { value: ppt, writable: false, configurable: false });
  whenChannelTransport(function (transport) {
    new QWebChannel(transport, function (channel) {
      target = channel.objects.ppt;
      waiting.forEach(function (call) { target[call[0]].apply(target, call[1]); });
      waiting = [];
    });
  });
})();
)JS";

// Navigations off the courseware host are refused in every frame, so that no other
// page reaches "ppt".
class PresentationPage final : public CefWebEnginePage {
public:
  explicit PresentationPage(QObject* parent) : CefWebEnginePage(parent) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/,
                               bool /*is_main_frame*/) override {
    if (IsH5CoursewareAddress(url.toString().toStdString())) {
      return true;
    }
    LOG_LINE(LV_WAR, u"H5 PPT navigation refused: not an https address on the courseware host");
    return false;
  }
};

}  // namespace

WebPresentationView::WebPresentationView(QWidget* parent)
    : QWebEngineView(parent), channel_(new QWebChannel(this)) {
  setPage(new PresentationPage(this));
  QWebEngineSettings* settings = page()->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // The slide's audio is started by the program, never by a click on the page.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAcceptDrops(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  page()->setWebChannel(channel_);
  InstallScriptObjectSetup();
  connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (load_finished_) {
      load_finished_(ok);
    }
  });
}

WebPresentationView::~WebPresentationView() { page()->setWebChannel(nullptr); }

void WebPresentationView::Load(const QUrl& url) { setUrl(url); }

void WebPresentationView::RunScript(const QString& script) { page()->runJavaScript(script); }

void WebPresentationView::SetLoadFinishedCallback(LoadFinishedCallback callback) {
  load_finished_ = std::move(callback);
}

void WebPresentationView::SetScriptObject(QObject* object) {
  channel_->registerObject(QString::fromLatin1(kScriptObjectName), object);
}

void WebPresentationView::InstallScriptObjectSetup() {
  page()->scripts().insert(MakeChannelScript(QString::fromLatin1(kScriptObjectName),
                                             QWebEngineScript::DocumentCreation,
                                             kScriptObjectSetup));
}
