/*
 * Builds the engine's browsers and presentation pages for the caller, who owns them.
 */
#include "platform/cef/web_engine/cef_web_engine_plugin.h"

#include "platform/cef/web_engine/cef_web_engine_browser.h"
#include "platform/cef/web_engine/cef_web_presentation.h"

std::unique_ptr<CefBrowserBackend> CefWebEnginePlugin::CreateBrowser(QCefView* owner) {
  return std::make_unique<CefWebEngineBrowser>(owner);
}

// The parent widget would delete the page too, so the caller must drop this pointer before the
// parent goes.
std::unique_ptr<CefPresentationPage> CefWebEnginePlugin::CreatePresentationPage(
    QWidget* parent, const CefPresentationRules& rules) {
  return std::make_unique<CefWebPresentation>(parent, rules);
}
