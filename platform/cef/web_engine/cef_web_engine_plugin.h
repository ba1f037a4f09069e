#pragma once

#include <QObject>

#include "platform/cef/cef_web_engine.h"

// The web engine library's entry: Qt WebEngine's browsers and presentation pages.
class CefWebEnginePlugin final : public QObject, public CefWebEngine {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID CEF_WEB_ENGINE_IID)
  Q_INTERFACES(CefWebEngine)

public:
  std::unique_ptr<CefBrowserBackend> CreateBrowser(QCefView* owner) override;
  std::unique_ptr<CefPresentationPage> CreatePresentationPage(
      QWidget* parent, const CefPresentationRules& rules) override;
};
