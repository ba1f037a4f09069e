/*
 * Declares a browser view that turns the QCefView callbacks into one signal, two message boxes or
 * nothing.
 */
#pragma once

#include "platform/cef/qcef_view.h"

// The captcha page's view: calls from the page's script become SignalOnJsCallback.
class CodeCefView : public QCefView {
  Q_OBJECT

public:
  // The view deletes itself when closed, so an owner must not keep using its pointer after that.
  CodeCefView(const QString& url, QWidget* parent);

signals:
  // Emitted straight from onPageCall, once for each call.
  void SignalOnJsCallback(const QString& name, const QString& argument);

protected:
  bool onContextMenuCommand(int command_id) override;
  bool onContextMenuItem(int index, int& command_id, QString& label, bool& enabled) override;
  void onLoadStateChange(bool loading) override;
  void onLoadStart() override;
  void onLoadEnd(int http_status) override;
  void onLoadError(int error_code, const QString& error_text, const QString& failed_url) override;
  // This and the query handler open a modal box and return only after it is dismissed.
  void onQCefUrlRequest(const QString& url) override;
  void onQCefQueryRequest(const QCefQuery& query) override;
  void onAddressChange(const QString& url) override;
  void onLoadProgress(int percent) override;
  void onTitleChange(const QString& title) override;
  void onPageCall(const QString& name, const QString& argument) override;

  void dragEnterEvent(QDragEnterEvent* event) override;
};
