#include "platform/cef/cef_manager.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/cef/cef_scripted_browser.h"
#include "platform/cef/cef_web_engine_browser.h"

namespace {

void DisableSandboxForRoot() {
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
}

bool PlatformCanDraw() {
  const QString platform = QGuiApplication::platformName();
  return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
         platform != QLatin1String("minimal");
}

}  // namespace

CefManager* CefManager::GetInstance() {
  static CefManager manager;
  return &manager;
}

void CefManager::PrepareProcess() {
  DisableSandboxForRoot();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool CefManager::Initialize() {
  DisableSandboxForRoot();
  engine_ready_ = PlatformCanDraw();
  return IsInit();
}

bool CefManager::IsInit() const { return engine_ready_ || factory_ != nullptr; }

void CefManager::CefShutDown() { engine_ready_ = false; }

void CefManager::UnInitialize() { engine_ready_ = false; }

std::unique_ptr<CefBrowserBackend> CefManager::CreateBrowser(QCefView* view) const {
  if (factory_) {
    return factory_(view);
  }
  if (engine_ready_) {
    return std::make_unique<CefWebEngineBrowser>(view);
  }
  return std::make_unique<CefScriptedBrowser>();
}

void CefManager::SetBrowserFactory(BrowserFactory factory) { factory_ = std::move(factory); }
