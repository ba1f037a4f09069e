#pragma once

#include <QWidget>
#include <vector>

#include "lesson/board/ui/presentation_view.h"

// A presentation view that loads nothing: it records the addresses and scripts it
// is given, and the test ends a load when it likes.
class FakePresentationView : public PresentationView {
public:
  explicit FakePresentationView(QWidget* parent) : widget_(new QWidget(parent)) {}

  QWidget* Widget() override { return widget_; }
  void Load(const QUrl& url) override { loads.push_back(url); }
  void RunScript(const QString& script) override { scripts.push_back(script); }
  void SetLoadFinishedCallback(LoadFinishedCallback callback) override {
    finished_ = std::move(callback);
  }
  void SetScriptObject(QObject* object) override { script_object = object; }

  void Finish(bool ok) { finished_(ok); }

  std::vector<QUrl> loads;
  std::vector<QString> scripts;
  QObject* script_object = nullptr;

private:
  QWidget* widget_;
  LoadFinishedCallback finished_;
};
