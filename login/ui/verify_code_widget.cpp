/*
 * Hosts the captcha page in a frameless window and passes its result to one callback. The page can
 * answer by two routes, the registered invoker object or the browser's JavaScript callback. Both
 * check the page's current address first and then emit SignalGetGeetestParam, whose slot calls the
 * callback.
 */
#include "login/ui/verify_code_widget.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "foundation/app_config.h"
#include "foundation/log_line.h"
#include "login/ui/verify_code_invoker.h"
#include "ui_kit/code_cef_view.h"
#include "ui_kit/service_host_policy.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

namespace {

const int kTitleHeight = 28;

}  // namespace

VerifyCodeWidget::VerifyCodeWidget(const std::string& url, QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::FramelessWindowHint);
  // Closing also deletes the window, so whoever keeps a pointer to it needs one that clears
  // itself, such as QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  frame_ = new QFrame(this);
  frame_->setObjectName(QStringLiteral("fr_geetest"));
  resize(kWidth, kHeight);
  frame_->resize(kWidth, kHeight);

  auto* title_bar = new QWidget(frame_);
  title_bar->setObjectName(QStringLiteral("wid_13"));
  title_bar->setFixedSize(kWidth, kTitleHeight);
  QLabel* title = MakeLabel(QStringLiteral("lb_geetest_text"), title_bar, QSize(260, kTitleHeight),
                            QStringLiteral("图形验证"));
  title->move(6, 0);
  close_button_ = MakeButton(QStringLiteral("btn_close_geetest"), title_bar, QSize(14, 14));
  close_button_->move(264, 6);
  connect(this, &VerifyCodeWidget::SignalClose, this, &QWidget::close);
  connect(close_button_, &QPushButton::clicked, this, &QWidget::close);

  web_view_ = new CodeCefView(QString::fromStdString(url), frame_);
  web_view_->move(2, kTitleHeight);
  // The page reaches a small object of its own, not the frame with its
  // writable properties.
  auto* invoker = new VerifyCodeInvoker(this);
  // This route delivers the result but leaves the window open; SlotOnJsCallback closes it as well.
  connect(invoker, &VerifyCodeInvoker::SignalResult, this, [this](const QString& result) {
    if (IsFromCaptchaPage()) {
      OnGetJiYanParam(result);
    }
  });
  web_view_->registerInvoker(QStringLiteral("VerifyCodeWidget"), invoker);
  // The view is 282 by 292: starting at x 2 and y 28, it leaves a 2-pixel edge at the left, right
  // and bottom.
  web_view_->setFixedSize(width() - 4, height() - 30);
  connect(web_view_, &CodeCefView::SignalOnJsCallback, this, &VerifyCodeWidget::SlotOnJsCallback);
  connect(this, &VerifyCodeWidget::SignalGetGeetestParam, this,
          &VerifyCodeWidget::SlotGetGeetestParam);
}

VerifyCodeWidget::~VerifyCodeWidget() { geetest_callback_ = nullptr; }

std::string VerifyCodeWidget::CaptchaUrl() {
  return AppConfig::GetHost(kCaptchaHostName) + kCaptchaPath;
}

// Other service pages may call native code too; the captcha result is taken
// only from the captcha host's page.
bool VerifyCodeWidget::IsFromCaptchaPage() const {
  // The address is read at the time of the call, so a page that has since navigated to another
  // host is refused even though the window opened on the captcha page.
  if (IsOriginOfHost(web_view_->currentUrl(), kCaptchaHostName)) {
    return true;
  }
  LOG_LINE(LV_WAR, u"captcha page call from another host dropped");
  return false;
}

void VerifyCodeWidget::SlotOnJsCallback(const QString& method, const QString& argument) {
  if (!IsFromCaptchaPage()) {
    return;
  }
  if (method == QLatin1String("OnGetJiYanParam")) {
    // The result goes out before close, because closing schedules the window's deletion.
    emit SignalGetGeetestParam(argument);
    close();
  } else if (method == QLatin1String("OnCloseGeetest")) {
    // Closing this way leaves the callback uncalled, so its owner gets no result; unknown method
    // names are ignored.
    close();
  }
}

void VerifyCodeWidget::OnGetJiYanParam(QString result) { emit SignalGetGeetestParam(result); }

void VerifyCodeWidget::SlotGetGeetestParam(QString result) {
  // The callback is optional; without one the result is dropped.
  if (geetest_callback_) {
    geetest_callback_(result.toStdString());
  }
}
