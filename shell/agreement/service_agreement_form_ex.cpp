/*
 * Shows a downloaded rich-text page in a fixed-size window with its own title bar.
 * ShowServiceAgreement either brings up the window registered under the title or builds a new one.
 * InitWindow styles the widgets made by BuildForm, puts the loading page over the body and
 * schedules SlotAccessContent. From there control passes through signals and callbacks: the CA is
 * loaded, the request is sent, and the finished reply reaches ShowContent, which fills the label,
 * updates the loading page and emits SignalContentShown.
 */
#include "shell/agreement/service_agreement_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/widgets/widget_effects.h"
#include "platform/cef/ca_trust.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

ServiceAgreementFormEx* ServiceAgreementFormEx::ShowServiceAgreement(const std::u16string& title,
                                                                     const std::string& url) {
  // The lookup uses the same pair that GetWindowClassName and GetWindowId return, so those must
  // stay in step with it. When a window is found, the url argument is ignored and the page is not
  // fetched again.
  if (auto* open = qobject_cast<ServiceAgreementFormEx*>(
          WindowRegistry::GetInstance().GetWindow(kClassName, title))) {
    // Activating or raising a minimized window does not restore it, so it is brought back to
    // normal first.
    if (open->isMinimized()) {
      open->showNormal();
    }
    open->activateWindow();
    open->raise();
    return open;
  }
  auto* window = new ServiceAgreementFormEx(title, url, nullptr);
  window->Create();
  window->show();
  return window;
}

ServiceAgreementFormEx::ServiceAgreementFormEx(const std::u16string& title, const std::string& url,
                                               QWidget* parent)
    : BaseWindow(parent), url_(QString::fromStdString(url)), title_(title) {
  BuildForm();
  setWindowTitle(QObject::tr("COMMON_VEXA") + QString::fromStdU16String(title_));
}

std::u16string ServiceAgreementFormEx::GetWindowClassName() const { return kClassName; }

std::u16string ServiceAgreementFormEx::GetWindowId() const { return title_; }

void ServiceAgreementFormEx::BuildForm() {
  auto* outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 6, 6, 5);

  const TitleBar title = MakeTitleBar(this, QSize(0, 40), QMargins(9, 9, 9, 9), 6);
  title_bar_ = title.bar;
  QLabel* logo = MakeLabel("lb_logo_white", title_bar_, QSize(103, 18));
  logo->setFrameShape(QFrame::NoFrame);
  title_label_ = MakeLabel("lb_text_314", title_bar_);
  title.row->addWidget(logo);
  title.row->addWidget(title_label_);
  title.row->addStretch();
  min_button_ = MakeButton("btn_min_type_300", title_bar_, QSize(16, 16));
  close_button_ = MakeButton("btn_close_type_1", title_bar_, QSize(16, 16));
  title.row->addWidget(min_button_);
  title.row->addWidget(close_button_);
  outer->addWidget(title_bar_);

  body_ = new QWidget(this);
  auto* body_layout = new QVBoxLayout(body_);
  body_layout->setSpacing(0);
  body_layout->setContentsMargins(0, 20, 0, 10);
  scroll_area_ = new QScrollArea(body_);
  // A resizable content widget, no horizontal bar and a word-wrapped label together make the text
  // wrap to the window's width and scroll vertically.
  scroll_area_->setWidgetResizable(true);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* contents = new QWidget(scroll_area_);
  auto* contents_layout = new QVBoxLayout(contents);
  content_label_ = new QLabel(contents);
  content_label_->setTextFormat(Qt::RichText);
  content_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  content_label_->setWordWrap(true);
  content_label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  contents_layout->addWidget(content_label_);
  scroll_area_->setWidget(contents);
  body_layout->addWidget(scroll_area_);
  outer->addWidget(body_);
}

void ServiceAgreementFormEx::InitWindow() {
  setAttribute(Qt::WA_TranslucentBackground);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);

  title_label_->setText(QString::fromStdU16String(title_));
  setFixedSize(kWidth, kHeight);
  SetObjectNameAndRefresh(content_label_, "lb_text_502");
  SetObjectNameAndRefresh(scroll_area_->verticalScrollBar(), "main_bar");
  // The window itself is translucent, so the body, the scroll area and its contents are each given
  // a white fill.
  FillWhite(body_);
  FillWhite(scroll_area_);
  FillWhite(scroll_area_->widget());
  // The buttons are held as QWidget pointers; the cast relies on MakeButton having created push
  // buttons.
  connect(static_cast<QPushButton*>(close_button_), &QPushButton::clicked, this,
          &ServiceAgreementFormEx::SlotClose);
  connect(static_cast<QPushButton*>(min_button_), &QPushButton::clicked, this,
          &ServiceAgreementFormEx::SlotMin);
  SetDropShadow(0, 0, 6, QColor(0, 0, 0, 51), title_bar_);
  SetDropShadow(0, 0, 6, QColor(0, 0, 0, 51), body_);

  loading_ = new LoadingPage(this);
  // The loading page is centred across the window: 14 + 640 + 14 gives the width of 668.
  loading_->move(14, 52);
  loading_->hide();
  loading_->ShowLoading(true, kLoadingWidth, kLoadingHeight, kLoadingDelayMs);

  // The timer lets InitWindow return to the event loop before the download starts. With the window
  // as its context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(kDownloadDelayMs, this, &ServiceAgreementFormEx::SlotAccessContent);
}

void ServiceAgreementFormEx::SlotClose() { close(); }

void ServiceAgreementFormEx::SlotMin() { showMinimized(); }

// Waits for the reply through its signal rather than a nested event loop, so
// closing the window mid-download cannot delete it under a running loop. A page
// over https may need the configured CA, so the request waits until it is loaded.
void ServiceAgreementFormEx::SlotAccessContent() {
  // The manager is created on first use and kept for later calls; as a child of the window it is
  // deleted with it.
  if (network_ == nullptr) {
    network_ = new QNetworkAccessManager(this);
  }
  // This counts calls of the slot, not finished downloads: it goes up before the CA is loaded and
  // the request sent.
  ++download_count_;
  CaTrust::GetInstance()->WhenLoaded(this, [this] {
    QNetworkRequest request{QUrl(url_)};
    QSslConfiguration tls = request.sslConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(tls);
    QNetworkReply* reply = network_->get(request);
    // The body waits in the reply, inflated; past the bound the transfer ends.
    connect(reply, &QNetworkReply::readyRead, this, [reply] {
      // Nothing reads from the reply until it has finished, so bytesAvailable measures the whole
      // body so far. Aborting makes the reply finish with an error, which takes ShowContent down
      // its empty-text path.
      if (reply->bytesAvailable() > kMaxPageBytes) {
        reply->abort();
      }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { ShowContent(reply); });
  });
}

void ServiceAgreementFormEx::ShowContent(QNetworkReply* reply) {
  // A failed transfer or an error page shows as an empty page.
  const QString text =
      reply->error() == QNetworkReply::NoError ? QString::fromUtf8(reply->readAll()) : QString();
  // The reply is still emitting its finished signal here, so it is deleted later from the event
  // loop and not at once.
  reply->deleteLater();
  content_label_->hide();
  content_label_->setText(text);
  content_label_->adjustSize();
  content_label_->show();
  content_empty_ = text.isEmpty();
  // The loading page stays up when the text is empty, which includes a failed transfer.
  // SignalContentShown follows in both cases, so a listener has to check IsContentEmpty to tell
  // them apart.
  loading_->ShowLoading(content_empty_, kLoadingWidth, kLoadingHeight, kLoadingDelayMs);
  emit SignalContentShown();
}
