#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"

class CodeCefView;
class QFrame;
class QPushButton;

// The captcha window: the captcha page in the embedded browser. The page
// answers with one of two calls; only the captcha host's page is heard.
class VerifyCodeWidget : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 286;
  static constexpr int kHeight = 322;
  static constexpr char kCaptchaHostName[] = "API_GEETEST_HOST";
  static constexpr char kCaptchaPath[] = "/accessory/geetest/";

  using GeetestCallback = std::function<void(const std::string& result)>;

  VerifyCodeWidget(const std::string& url, QWidget* parent);
  ~VerifyCodeWidget() override;

  void SetGeetestCallback(const GeetestCallback& callback) { geetest_callback_ = callback; }

  CodeCefView* View() const { return web_view_; }
  QPushButton* CloseButton() const { return close_button_; }

  // The captcha page's address on the configured captcha host.
  static std::string CaptchaUrl();

signals:
  void SignalClose();
  void SignalGetGeetestParam(QString result);

public slots:
  void OnGetJiYanParam(QString result);
  void SlotOnJsCallback(const QString& method, const QString& argument);
  void SlotGetGeetestParam(QString result);

private:
  bool IsFromCaptchaPage() const;

  QFrame* frame_ = nullptr;
  QPushButton* close_button_ = nullptr;
  CodeCefView* web_view_ = nullptr;
  GeetestCallback geetest_callback_;
};
