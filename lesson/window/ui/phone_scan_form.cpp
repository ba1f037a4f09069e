/*
 * Shows a QR code for the address belonging to an IM id. RefreshQrcode asks for the address, and
 * the reply leads to ShowQrcode, which draws the code and only then records the id, so a failed
 * attempt is not remembered as shown. The pop-up takes the focus when it opens, because losing the
 * focus is what hides it.
 */
#include "lesson/window/ui/phone_scan_form.h"

#include <QBitmap>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "foundation/queued_on_gui.h"
#include "foundation/widgets/qr_code_renderer.h"
#include "lesson/window/lesson_window_calls.h"

PhoneScanForm::PhoneScanForm(QWidget* parent) : QWidget(parent), qr_label_(new QLabel) {
  setObjectName("QrcodePhoneScanForm");
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);
  setFixedSize(kWidth, kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(11, 13, 10, 16);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_phone_scan");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 20, 0, 20);
  column->setSpacing(0);
  qr_label_->setParent(frame);
  qr_label_->setObjectName("lb_qrcode");
  qr_label_->setFixedSize(kQrSide, kQrSide);
  qr_label_->setAlignment(Qt::AlignCenter);
  column->addWidget(qr_label_, 0, Qt::AlignHCenter);
  column->addSpacing(15);
  for (const QString& text :
       {QObject::tr("PHONE_SCAN_LB_TIPS"), QObject::tr("PHONE_SCAN_LB_TIPS1")}) {
    auto* tip = new QLabel(text, frame);
    tip->setObjectName("lb_text_103");
    column->addWidget(tip, 0, Qt::AlignHCenter);
  }
  column->addStretch();
}

void PhoneScanForm::RefreshQrcode(int64_t im_id) {
  // The code for this id is already in the label. The recorded id starts at 0, so a first call
  // with 0 also ends here.
  if (im_id == shown_im_id_) {
    return;
  }
  qr_label_->setPixmap(QPixmap());
  const auto& get_url = GetLessonWindowCalls().get_phone_upload_url;
  if (!get_url) {
    return;
  }
  std::function<void(int, std::string)> done =
      ToWeakCallback([this, im_id](int code, const std::string& address) {
        if (code == 0) {
          ShowQrcode(im_id, address);
        }
      });
  auto on_gui = QueuedOnGui(done);
  // This lambda drops the message argument, so the three-part reply fits the two-part callback.
  get_url(im_id, [on_gui](int code, const std::u16string&, const std::string& address) {
    on_gui(code, address);
  });
}

void PhoneScanForm::ShowQrcode(int64_t im_id, const std::string& address) {
  QImage code;
  if (!QrCodeRenderer().RenderToImage(address, code)) {
    return;
  }
  // The image is fitted into 90 x 90, leaving a pixel on each side of the 92-wide label. Fast
  // scaling adds no grey edges, so the step to one bit per pixel keeps the modules sharp.
  const QImage scaled = code.scaled(qr_label_->width() - 2, qr_label_->height() - 2,
                                    Qt::KeepAspectRatio, Qt::FastTransformation);
  qr_label_->setPixmap(QBitmap::fromImage(scaled.convertToFormat(QImage::Format_Mono)));
  shown_im_id_ = im_id;
}

void PhoneScanForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!isActiveWindow()) {
    activateWindow();
  }
  // Without the focus here there would be no focus-out event later, and the pop-up would stay
  // open.
  setFocus();
}

void PhoneScanForm::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  hide();
}
