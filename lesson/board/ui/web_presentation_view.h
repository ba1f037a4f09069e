#pragma once

#include <memory>

#include "lesson/board/ui/presentation_view.h"

class CefPresentationPage;

// The HTML5 presentation on the web engine. Only pages from the courseware host are
// let in, in every frame; local files, plug-ins and new windows stay off, and the
// view takes no input (the drawing pages above it do).
class WebPresentationView : public PresentationView {
public:
  explicit WebPresentationView(QWidget* parent);
  ~WebPresentationView() override;

  QWidget* Widget() override;
  void Load(const QUrl& url) override;
  void RunScript(const QString& script) override;
  void SetLoadFinishedCallback(LoadFinishedCallback callback) override;
  void SetScriptObject(QObject* object) override;

private:
  std::unique_ptr<CefPresentationPage> page_;
};
