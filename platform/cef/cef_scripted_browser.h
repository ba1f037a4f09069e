#pragma once

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "platform/cef/cef_browser_backend.h"

// A browser without an engine: keeps the history of what it was asked to show and
// what it was asked to run, and loads nothing by itself. Views get it where the
// engine cannot run; the test driver plays the page's side through it.
class CefScriptedBrowser final : public CefBrowserBackend {
public:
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

  const std::vector<QUrl>& History() const;
  const QStringList& Scripts() const;
  int ReloadCount() const;
  QObject* Invoker(const QString& name) const;

private:
  std::vector<QUrl> history_;
  int current_ = -1;
  QStringList scripts_;
  int reloads_ = 0;
  QMap<QString, QPointer<QObject>> invokers_;
};
