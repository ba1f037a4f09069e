#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "platform/cef/qcef_event.h"
#include "platform/cef/qcef_query.h"

class CefBrowserBackend;
class QContextMenuEvent;
class QMenu;

// The embedded browser widget. The browser's notifications arrive as the virtual
// on… operations, always on the GUI thread. Page calls, queries and invoker objects
// are offered only to pages of the configured service hosts.
class QCefView : public QWidget {
  Q_OBJECT

public:
  QCefView(const QString& url, QWidget* parent);
  ~QCefView() override;

  void navigateToUrl(const QString& url);
  void runJavaScript(const QString& script);
  bool triggerEvent(const QCefEvent& event);
  // The object's invokable slots become callable from the page under the name.
  void registerInvoker(const QString& name, QObject* object);
  bool browserCanGoBack() const;
  bool browserCanGoForward() const;
  void browserGoBack();
  void browserGoForward();
  void browserReload();
  QUrl currentUrl() const;

protected:
  // Context menu: items are asked for by index 0, 1, … until one answers false.
  virtual bool onContextMenuCommand(int command_id);
  virtual bool onContextMenuItem(int index, int& command_id, QString& label, bool& enabled);
  virtual void onLoadStateChange(bool loading);
  virtual void onLoadStart();
  virtual void onLoadEnd(int http_status);
  virtual void onLoadError(int error_code, const QString& error_text, const QString& failed_url);
  virtual void onQCefUrlRequest(const QString& url);
  virtual void onQCefQueryRequest(const QCefQuery& query);
  virtual void onAddressChange(const QString& url);
  virtual void onLoadProgress(int percent);
  virtual void onTitleChange(const QString& title);
  virtual void onPageCall(const QString& name, const QString& argument);

  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  friend class CefViewEvents;
  friend class CefTestDriver;

  CefBrowserBackend* Backend() const;
  // The menu of the view's own items (empty when it offers none).
  QMenu* BuildContextMenu();

  std::unique_ptr<CefBrowserBackend> backend_;
};
