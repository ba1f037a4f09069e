#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/cef/cef_presentation_page.h"
#include "platform/cef/cef_web_engine_loader.h"

class CefBrowserBackend;
class QCefView;
class QWidget;

// The embedded browser of the process. Views made before Initialize succeeds, or
// where the web engine cannot run, get a browser that shows nothing (presentation
// pages: a notice). The engine's library is loaded on the first view after that;
// where it cannot be, views say so.
class CefManager {
public:
  using BrowserFactory = std::function<std::unique_ptr<CefBrowserBackend>(QCefView* view)>;

  static CefManager* GetInstance();
  // Before the application object exists: for root only, switches the engine's
  // sandbox off (it refuses to start otherwise).
  static void PrepareProcess();

  // False where the engine cannot draw (no display, or the offscreen platform).
  bool Initialize();
  bool IsInit() const;
  void CefShutDown();
  void UnInitialize();

  std::unique_ptr<CefBrowserBackend> CreateBrowser(QCefView* view);
  std::unique_ptr<CefPresentationPage> CreatePresentationPage(QWidget* parent,
                                                              const CefPresentationRules& rules);
  // Replaces the browser that new views get and counts as initialised (the test
  // driver's scripted browser); an empty factory restores the real engine.
  void SetBrowserFactory(BrowserFactory factory);
  // Where views made from now on load the engine from; empty: the library beside the
  // program.
  void SetEngineLibrary(const QString& path);

private:
  CefManager() = default;

  bool engine_ready_ = false;
  BrowserFactory factory_;
  CefWebEngineLoader loader_;
};
