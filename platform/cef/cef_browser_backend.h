#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

// What a QCefView asks of the browser underneath it: the real web engine or the
// test driver's scripted browser.
class CefBrowserBackend {
public:
  virtual ~CefBrowserBackend() = default;

  // The widget that shows the page, or null when nothing is drawn.
  virtual QWidget* View() = 0;
  virtual void Navigate(const QUrl& url) = 0;
  virtual void RunJavaScript(const QString& script) = 0;
  virtual void RegisterInvoker(const QString& name, QObject* object) = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
  virtual QUrl CurrentUrl() const = 0;
};
