/*
 * Declares a browser widget that holds one callback for each kind of page event its owner can
 * follow, and overrides the QCefView hooks that trigger them.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/cef/qcef_view.h"

// The general embedded view: back, forward and reload in its context menu, and
// load end, title and page calls handed to its owner (UTF-8) through callbacks.
class CustomCefView : public QCefView {
  Q_OBJECT

public:
  using StringCallback = std::function<void(const std::string&)>;
  using LoadEndCallback = std::function<void(int status)>;
  using PageCallCallback =
      std::function<void(const std::string& name, const std::string& argument)>;

  CustomCefView(const QString& url, QWidget* parent);
  ~CustomCefView() override;

  // Each setter replaces the callback stored before it, and an empty function switches that notice
  // off.
  void SetFirstStringCallback(StringCallback callback);
  void SetLoadEndCallback(LoadEndCallback callback);
  void SetTitleCallback(StringCallback callback);
  void SetPageCallCallback(PageCallCallback callback);

protected:
  bool onContextMenuCommand(int command_id) override;
  // Fills the three out parameters and returns true for index 0 to 2; for other values it resets
  // them and returns false.
  bool onContextMenuItem(int index, int& command_id, QString& label, bool& enabled) override;
  void onLoadStateChange(bool loading) override;
  void onLoadStart() override;
  void onLoadEnd(int http_status) override;
  void onLoadError(int error_code, const QString& error_text, const QString& failed_url) override;
  void onQCefUrlRequest(const QString& url) override;
  void onQCefQueryRequest(const QCefQuery& query) override;
  void onAddressChange(const QString& url) override;
  void onLoadProgress(int percent) override;
  void onTitleChange(const QString& title) override;
  void onPageCall(const QString& name, const QString& argument) override;

  void dragEnterEvent(QDragEnterEvent* event) override;

private:
  // Called from onAddressChange with the new address.
  StringCallback first_string_callback_;
  // Receives the status given to onLoadEnd, unchanged; it may be an error status, so a call does
  // not by itself mean success.
  LoadEndCallback load_end_callback_;
  StringCallback title_callback_;
  PageCallCallback page_call_callback_;
};
