#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/cef/cef_browser_backend.h"
#include "platform/cef/cef_presentation_page.h"

// Stands where a web view would be when the web engine library cannot be loaded: it
// says so in the view's place, loads nothing and runs no script.
class CefEngineMissingView final : public CefBrowserBackend, public CefPresentationPage {
public:
  explicit CefEngineMissingView(QWidget* parent);
  ~CefEngineMissingView() override;

  QWidget* View() override;
  void Navigate(const QUrl& url) override;
  void RunJavaScript(const QString& script) override;
  void RegisterInvoker(const QString& name, QObject* object) override;
  bool CanGoBack() const override;
  bool CanGoForward() const override;
  void GoBack() override;
  void GoForward() override;
  void Reload() override;
  QUrl CurrentUrl() const override;

  void Load(const QUrl& url) override;
  void RunScript(const QString& script) override;
  void SetLoadFinishedCallback(LoadFinishedCallback callback) override;
  void SetScriptObject(QObject* object) override;

private:
  QPointer<QLabel> notice_;
  LoadFinishedCallback load_finished_;
};
