#include "lesson/board/ui/web_presentation_view.h"

#include "foundation/log_line.h"
#include "lesson/board/web_address.h"
#include "platform/cef/cef_manager.h"
#include "platform/cef/cef_presentation_page.h"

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
bool OnCoursewareHost(const QUrl& url) {
  if (IsH5CoursewareAddress(url.toString().toStdString())) {
    return true;
  }
  LOG_LINE(LV_WAR, u"H5 PPT navigation refused: not an https address on the courseware host");
  return false;
}

CefPresentationRules PresentationRules() {
  CefPresentationRules rules;
  rules.accept_navigation = &OnCoursewareHost;
  rules.object_name = QString::fromLatin1(kScriptObjectName);
  rules.object_setup = kScriptObjectSetup;
  return rules;
}

}  // namespace

WebPresentationView::WebPresentationView(QWidget* parent)
    : page_(CefManager::GetInstance()->CreatePresentationPage(parent, PresentationRules())) {}

WebPresentationView::~WebPresentationView() = default;

QWidget* WebPresentationView::Widget() { return page_->View(); }

void WebPresentationView::Load(const QUrl& url) { page_->Load(url); }

void WebPresentationView::RunScript(const QString& script) { page_->RunScript(script); }

void WebPresentationView::SetLoadFinishedCallback(LoadFinishedCallback callback) {
  page_->SetLoadFinishedCallback(std::move(callback));
}

void WebPresentationView::SetScriptObject(QObject* object) { page_->SetScriptObject(object); }
