#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QObject;
class QWidget;

// What a presentation page lets in: navigations only where accept_navigation says (in
// every frame), and one native object offered to its scripts under object_name, set up
// by object_setup as the document is made (it may call whenChannelTransport(start)).
struct CefPresentationRules {
  std::function<bool(const QUrl& url)> accept_navigation;
  QString object_name;
  const char* object_setup = "";
};

// A page shown for display only: no input, no local files, no plug-ins, no new windows.
class CefPresentationPage {
public:
  using LoadFinishedCallback = std::function<void(bool ok)>;

  virtual ~CefPresentationPage() = default;

  virtual QWidget* View() = 0;
  virtual void Load(const QUrl& url) = 0;
  virtual void RunScript(const QString& script) = 0;
  virtual void SetLoadFinishedCallback(LoadFinishedCallback callback) = 0;
  virtual void SetScriptObject(QObject* object) = 0;
};
