/*
 * Picks what stands behind each new web view. The choice rests on factory_ and on engine_ready_,
 * which Initialize sets from the platform's name and both shutdown calls clear; the loader is
 * asked for the engine only while engine_ready_ is true.
 */
#include "platform/cef/cef_manager.h"

#include <unistd.h>

#include <QGuiApplication>

#include "platform/cef/cef_engine_missing_view.h"
#include "platform/cef/cef_scripted_browser.h"
#include "platform/cef/cef_web_engine.h"

namespace {

void DisableSandboxForRoot() {
  if (geteuid() == 0) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
}

// An empty name, as before the application object exists, counts as no display.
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

void CefManager::PrepareProcess() { DisableSandboxForRoot(); }

bool CefManager::Initialize() {
  // Covers a process that did not call PrepareProcess; setting the variable twice changes nothing.
  DisableSandboxForRoot();
  engine_ready_ = PlatformCanDraw();
  return IsInit();
}

// A factory alone is enough, so this stays true after a shutdown while one is installed.
bool CefManager::IsInit() const { return engine_ready_ || factory_ != nullptr; }

void CefManager::CefShutDown() { engine_ready_ = false; }

void CefManager::UnInitialize() { engine_ready_ = false; }

// The order matters: a factory wins over the engine, a manager that is not ready gives a silent
// browser, and the notice appears only when a ready manager cannot get its engine.
std::unique_ptr<CefBrowserBackend> CefManager::CreateBrowser(QCefView* view) {
  if (factory_) {
    return factory_(view);
  }
  if (!engine_ready_) {
    return std::make_unique<CefScriptedBrowser>();
  }
  if (CefWebEngine* engine = loader_.Engine()) {
    return engine->CreateBrowser(view);
  }
  return std::make_unique<CefEngineMissingView>(view);
}

// The factory is not asked here, so installing one leaves presentation pages as they were.
std::unique_ptr<CefPresentationPage> CefManager::CreatePresentationPage(
    QWidget* parent, const CefPresentationRules& rules) {
  CefWebEngine* engine = engine_ready_ ? loader_.Engine() : nullptr;
  if (engine) {
    return engine->CreatePresentationPage(parent, rules);
  }
  return std::make_unique<CefEngineMissingView>(parent);
}

void CefManager::SetBrowserFactory(BrowserFactory factory) { factory_ = std::move(factory); }

void CefManager::SetEngineLibrary(const QString& path) { loader_ = CefWebEngineLoader(path); }
