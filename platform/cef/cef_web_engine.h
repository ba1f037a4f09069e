#pragma once

#include <QtPlugin>
#include <memory>

#include "platform/cef/cef_browser_backend.h"
#include "platform/cef/cef_presentation_page.h"

class QCefView;
class QWidget;

// The web engine library, loaded on the first web view so that the program starts
// without Qt WebEngine: the browsers of QCefViews and the presentation pages.
class CefWebEngine {
public:
  virtual ~CefWebEngine() = default;

  virtual std::unique_ptr<CefBrowserBackend> CreateBrowser(QCefView* owner) = 0;
  virtual std::unique_ptr<CefPresentationPage> CreatePresentationPage(
      QWidget* parent, const CefPresentationRules& rules) = 0;
};

#define CEF_WEB_ENGINE_IID "com.vexalore.tea.CefWebEngine/1"
Q_DECLARE_INTERFACE(CefWebEngine, CEF_WEB_ENGINE_IID)
