/*
 * Builds the about panel from three rows, for version and feedback, agreement, and download
 * picture, then connects its two buttons. The constructor creates the widgets first, since loading
 * the picture and making the connections both use the pointers that BuildForm fills. The slots
 * keep no state of their own: one runs the main window's feedback service, the other opens the
 * agreement page.
 */
#include "settings/ui/about_form_ex.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "service/api_caller.h"
#include "service/api_settings.h"
#include "shell/agreement/service_agreement_form_ex.h"
#include "shell/main_window/main_window_services.h"
#include "ui_kit/widget_factory.h"

namespace {

// A path on the web service, completed by ApiCaller::GetWebUrl, unlike the picture below, which
// lies under the program's own directory.
constexpr char kAgreementPath[] = "/agreement/service-agreement.html";
constexpr char kQrPicture[] = "/res/images/device/qrcode.png";

QLabel* MakeAboutText(QWidget* parent, const QString& text) {
  return MakeLabel("lb_text_4", parent, QSize(), text);
}

}  // namespace

AboutFormEx::AboutFormEx(QWidget* parent) : QWidget(parent) {
  BuildForm();
  ShowQrPicture();
  connect(btn_feedback_, &QPushButton::clicked, this, &AboutFormEx::SlotCallFeedback);
  connect(btn_protocol_, &QPushButton::clicked, this, &AboutFormEx::SlotCallProtocol);
}

void AboutFormEx::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);

  auto* fr_tab = new QFrame(this);
  fr_tab->setFrameShape(QFrame::NoFrame);
  auto* version_row = new QHBoxLayout(fr_tab);
  version_row->setSpacing(10);
  version_row->setContentsMargins(0, 0, 0, 0);
  version_row->addWidget(MakeAboutText(fr_tab, QObject::tr("ABOUT_LB_TITLE_VERSION")));
  lb_version_ = MakeLabel("lb_text_4", fr_tab, QSize(),
                          QString::fromStdString(ApiSettings::version));
  // Without this, QLabel guesses the format and would render a version text that looks like markup
  // as rich text.
  lb_version_->setTextFormat(Qt::PlainText);
  version_row->addWidget(lb_version_);
  btn_feedback_ = MakeButton("btn_21", fr_tab, QSize(85, 30), QObject::tr("ABOUT_BTN_FEEDBACK"));
  version_row->addWidget(btn_feedback_);
  // The stretch takes the spare width, which keeps the row's widgets together at the left.
  version_row->addStretch();
  layout->addWidget(fr_tab);

  auto* protocol_row = new QHBoxLayout();
  protocol_row->addWidget(MakeAboutText(this, QObject::tr("ABOUT_LB_TEXT_LEFT")));
  btn_protocol_ = MakeButton("btn_text_17", this, QSize(), QObject::tr("ABOUT_BTN_PROTOCOL"));
  protocol_row->addWidget(btn_protocol_);
  protocol_row->addWidget(MakeAboutText(this, QObject::tr("ABOUT_LB_TEXT_RIGHT")));
  protocol_row->addStretch();
  layout->addLayout(protocol_row);

  auto* download_row = new QHBoxLayout();
  QLabel* lb_title_download = MakeAboutText(this, QObject::tr("ABOUT_LB_TITLE_DOWNLOAD"));
  lb_title_download->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  download_row->addWidget(lb_title_download);
  lb_image_qr_ = MakeLabel("lb_bk_qrcode", this, QSize(kQrSide, kQrSide));
  download_row->addWidget(lb_image_qr_);
  download_row->addStretch();
  layout->addLayout(download_row);
  // Spare height goes below the last row, so the rows stay at the top when the panel grows.
  layout->addStretch();
}

// A missing picture leaves the label empty.
void AboutFormEx::ShowQrPicture() {
  const QPixmap picture(QCoreApplication::applicationDirPath() + kQrPicture);
  if (!picture.isNull()) {
    // Scaling fits the picture inside the label without distorting it: in a 100 x 100 label, a 200
    // x 100 picture becomes 100 x 50.
    lb_image_qr_->setPixmap(picture.scaled(lb_image_qr_->size(), Qt::KeepAspectRatio));
  }
}

void AboutFormEx::SlotCallFeedback() { GetMainWindowServices().show_feedback.Run(); }

void AboutFormEx::SlotCallProtocol() {
  // The title comes from the translations and the page's address from the service settings, so
  // both are worked out at each click.
  ServiceAgreementFormEx::ShowServiceAgreement(QObject::tr("ABOUT_BTN_PROTOCOL_1").toStdU16String(),
                                               ApiCaller::GetWebUrl(kAgreementPath));
}
