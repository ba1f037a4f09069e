#pragma once

#include <QWebEngineView>

#include "lesson/board/ui/presentation_view.h"

class QWebChannel;

// The HTML5 presentation on the web engine. Only pages from the courseware host are
// let in, in every frame; local files, plug-ins and new windows stay off, and the
// view takes no input (the drawing pages above it do).
class WebPresentationView : public QWebEngineView, public PresentationView {
  Q_OBJECT

public:
  explicit WebPresentationView(QWidget* parent);
  ~WebPresentationView() override;

  QWidget* Widget() override { return this; }
  void Load(const QUrl& url) override;
  void RunScript(const QString& script) override;
  void SetLoadFinishedCallback(LoadFinishedCallback callback) override;
  void SetScriptObject(QObject* object) override;

private:
  void InstallScriptObjectSetup();

  QWebChannel* channel_ = nullptr;
  LoadFinishedCallback load_finished_;
};
