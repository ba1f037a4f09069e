#pragma once

#include <QObject>
#include <QPointer>

#include "platform/cef/cef_browser_backend.h"

class QCefView;
class QWebChannel;
class QWebEngineView;
class CefPageBridge;

// The real browser: a Qt WebEngine view inside the QCefView. Native objects are
// published to the page through a web channel that is attached only while the
// page belongs to a service host.
class CefWebEngineBrowser final : public QObject, public CefBrowserBackend {
  Q_OBJECT

public:
  explicit CefWebEngineBrowser(QCefView* owner);
  ~CefWebEngineBrowser() override;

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

private:
  void InstallBridgeScript();
  void ConnectNotifications();
  void GateChannel(const QUrl& url);

  QCefView* owner_;
  QPointer<QWebEngineView> view_;
  QWebChannel* channel_;
  CefPageBridge* bridge_;
};
