/*
 * Shows one course's QR code in a small framed pop-up. ShowQrcode records the course id, blanks
 * the old picture, asks the shared manager for the code and shows the box at once, while the
 * answer may still be on its way. The manager's signal then brings the content, and the slot draws
 * it if the id still matches.
 */
#include "class_course/ui/class_course_qrcode_box.h"

#include <QBitmap>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "class_course/class_course_manager.h"
#include "foundation/widgets/qr_code_renderer.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/pop_up_focus.h"
#include "ui_kit/style_refresh.h"

ClassCourseQrcodeBox::ClassCourseQrcodeBox(QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(6, 6, 6, 6);
  frame_ = new QFrame;
  frame_->setFrameShape(QFrame::StyledPanel);
  frame_->setFrameShadow(QFrame::Raised);
  frame_->setObjectName("fr_classcourse_qrcode");
  outer->addWidget(frame_);
  auto* row = new QHBoxLayout(frame_);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  column_ = new QVBoxLayout;
  qrcode_ = new QLabel;
  qrcode_->setFixedSize(136, 136);
  column_->addWidget(qrcode_, 0, Qt::AlignHCenter);
  for (const char* text : {"手机扫一扫二维码", "分享该课程"}) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName("lb_text_311");
    column_->addWidget(label);
  }
  row->addStretch();
  row->addLayout(column_);
  row->addStretch();
  setFixedSize(230, 239);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::ClickFocus);
  connect(ClassCourseManager::GetInstance(), &ClassCourseManager::SignalGetClassCourseQRCodeEnd,
          this, &ClassCourseQrcodeBox::SlotGetClassCourseQRCodeEnd);
}

void ClassCourseQrcodeBox::ShowQrcode(const std::string& courseId, bool below) {
  // The margins add up to 46 in both cases (30 + 16 or 20 + 26), so turning the box over shifts
  // the content by 10 pixels without changing the room it needs.
  column_->setContentsMargins(0, below ? 30 : 20, 0, below ? 16 : 26);
  SetObjectNameAndRefresh(frame_, below ? "fr_classcourse_qrcode" : "fr_classcourse_qrcode2");
  qrcode_->setPixmap(QPixmap());
  // Set before the request goes out, because the slot compares each answer with it.
  course_id_ = courseId;
  ClassCourseManager::GetInstance()->GetClassCourseQRCode(courseId);
  show();
}

void ClassCourseQrcodeBox::SlotGetClassCourseQRCodeEnd(int code, std::u16string message,
                                                       std::string courseId, std::string content) {
  // Answers for other courses (an earlier box, the detail page) are not ours.
  if (courseId != course_id_) {
    return;
  }
  if (code != 0) {
    ShowTimedMsgBox(message, u"提示", 3);
    return;
  }
  QImage image;
  if (!QrCodeRenderer().RenderToImage(content, image)) {
    return;
  }
  // The 136 pixel label gives the code up to 134 pixels. The fast transformation does not blend
  // pixels, which keeps edges hard for the one-bit picture.
  const QImage scaled = image.scaled(qrcode_->width() - 2, qrcode_->height() - 2,
                                     Qt::KeepAspectRatio, Qt::FastTransformation);
  qrcode_->setPixmap(QBitmap::fromImage(scaled, Qt::AutoColor));
}

void ClassCourseQrcodeBox::showEvent(QShowEvent* event) {
  // The box must have the focus before focusOutEvent can close it, so it is taken on every show.
  TakePopUpFocus(this);
  QWidget::showEvent(event);
}

void ClassCourseQrcodeBox::focusOutEvent(QFocusEvent* event) {
  close();
  QWidget::focusOutEvent(event);
}
