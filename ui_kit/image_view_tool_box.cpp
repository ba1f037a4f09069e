#include "ui_kit/image_view_tool_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

void SetState(QToolButton* button, bool visible, bool enabled) {
  button->setVisible(visible);
  button->setEnabled(enabled);
}

}  // namespace

QString ImageViewButtonStyle(const QString& image, const QString& extra) {
  const QString base = QStringLiteral("res/images/image_view/") + image;
  return QStringLiteral(
             "QToolButton{border-image: url(%1_1.png);%2}"
             "QToolButton:hover{border-image: url(%1_2.png);}"
             "QToolButton:pressed{border-image: url(%1_3.png);}"
             "QToolButton:disabled{border-image: url(%1_4.png);}")
      .arg(base, extra);
}

ImageViewToolBox::ImageViewToolBox(QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName("imageViewToolForm");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setObjectName("frame");
  frame_->setFixedSize(384, 66);
  frame_->setStyleSheet(
      "QFrame#frame{border-image:url(res/images/image_view/toolbar_bk.png)20 20 20 20;"
      "border-top: 20px transparent;border-bottom: 20px transparent;"
      "border-right: 20px transparent;border-left: 20px transparent;}");
  outer->addWidget(frame_);
  auto* layout = new QHBoxLayout(frame_);
  layout->setObjectName("viewToolLayout");
  layout->setSpacing(5);
  layout->setContentsMargins(20, 0, 0, 5);
  btn_normal_ = AddButton("btn_normal", "normal", &ImageViewToolBox::SignalNormal);
  btn_max_ = AddButton("btn_max", "max", &ImageViewToolBox::SignalMax);
  btn_restore_ = AddButton("btn_restore", "restore", &ImageViewToolBox::SignalRestore);
  btn_magnify_ = AddButton("btn_magnify", "magnify", &ImageViewToolBox::SignalMagnify);
  btn_reduce_ = AddButton("btn_reduce", "reduce", &ImageViewToolBox::SignalReduce);
  btn_rotate_ = AddButton("btn_rotate", "rotate", &ImageViewToolBox::SignalRotate);
  btn_save_ = AddButton("btn_save", "save", &ImageViewToolBox::SignalSave);
  btn_max_->hide();
}

QToolButton* ImageViewToolBox::AddButton(const char* name, const char* image,
                                         void (ImageViewToolBox::*signal)()) {
  auto* button = new QToolButton(frame_);
  button->setObjectName(name);
  button->setFixedSize(48, 48);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(ImageViewButtonStyle(QString::fromLatin1(image)));
  frame_->layout()->addWidget(button);
  connect(button, &QToolButton::clicked, this, signal);
  return button;
}

void ImageViewToolBox::SetNormalButtonState(bool visible, bool enabled) {
  SetState(btn_normal_, visible, enabled);
}
void ImageViewToolBox::SetMaxButtonState(bool visible, bool enabled) {
  SetState(btn_max_, visible, enabled);
}
void ImageViewToolBox::SetRestoreButtonState(bool visible, bool enabled) {
  SetState(btn_restore_, visible, enabled);
}
void ImageViewToolBox::SetMagnifyButtonState(bool visible, bool enabled) {
  SetState(btn_magnify_, visible, enabled);
}
void ImageViewToolBox::SetReduceButtonState(bool visible, bool enabled) {
  SetState(btn_reduce_, visible, enabled);
}
void ImageViewToolBox::SetRotateButtonState(bool visible, bool enabled) {
  SetState(btn_rotate_, visible, enabled);
}
void ImageViewToolBox::SetSaveButtonState(bool visible, bool enabled) {
  SetState(btn_save_, visible, enabled);
}
