#pragma once

#include <functional>
#include <memory>

class CefBrowserBackend;
class QCefView;

// The embedded browser of the process. Views made before Initialize succeeds, or
// where the web engine cannot run, get a browser that shows nothing.
class CefManager {
public:
  using BrowserFactory = std::function<std::unique_ptr<CefBrowserBackend>(QCefView* view)>;

  static CefManager* GetInstance();
  // Before the application object exists: lets the engine share its GL context and,
  // for root only, switches the engine's sandbox off (it refuses to start otherwise).
  static void PrepareProcess();

  // False where the engine cannot draw (no display, or the offscreen platform).
  bool Initialize();
  bool IsInit() const;
  void CefShutDown();
  void UnInitialize();

  std::unique_ptr<CefBrowserBackend> CreateBrowser(QCefView* view) const;
  // Replaces the browser that new views get and counts as initialised (the test
  // driver's scripted browser); an empty factory restores the real engine.
  void SetBrowserFactory(BrowserFactory factory);

private:
  CefManager() = default;

  bool engine_ready_ = false;
  BrowserFactory factory_;
};
