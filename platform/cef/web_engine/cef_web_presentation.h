#pragma once

#include <QWebEngineView>

#include "platform/cef/cef_presentation_page.h"

class QWebChannel;

// A presentation page on Qt WebEngine: the view takes no input (what lies above it
// does), and its page keeps to the rules' navigations.
class CefWebPresentation final : public QWebEngineView, public CefPresentationPage {
  Q_OBJECT

public:
  CefWebPresentation(QWidget* parent, const CefPresentationRules& rules);
  ~CefWebPresentation() override;

  QWidget* View() override { return this; }
  void Load(const QUrl& url) override;
  void RunScript(const QString& script) override;
  void SetLoadFinishedCallback(LoadFinishedCallback callback) override;
  void SetScriptObject(QObject* object) override;

private:
  void LockDown();
  void InstallScriptObjectSetup(const CefPresentationRules& rules);

  QString object_name_;
  QWebChannel* channel_ = nullptr;
  LoadFinishedCallback load_finished_;
};
