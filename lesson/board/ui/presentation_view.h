#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QObject;
class QWidget;

// What the PPT boards need of the view that runs an HTML5 presentation: load an
// address, run a script in it, and offer the "ppt" object to its scripts. The view
// is a widget lying under the drawing pages.
class PresentationView {
public:
  using LoadFinishedCallback = std::function<void(bool ok)>;

  virtual ~PresentationView() = default;

  virtual QWidget* Widget() = 0;
  virtual void Load(const QUrl& url) = 0;
  // The result is never read.
  virtual void RunScript(const QString& script) = 0;
  virtual void SetLoadFinishedCallback(LoadFinishedCallback callback) = 0;
  // Offered to every page loaded from now on as the script object "ppt".
  virtual void SetScriptObject(QObject* object) = 0;
};
