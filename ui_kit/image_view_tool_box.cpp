#include "ui_kit/image_view_tool_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

#include "ui_kit/widget_factory.h"

namespace {

void SetState(QToolButton* button, bool visible, bool enabled) {
  button->setVisible(visible);
  button->setEnabled(enabled);
}

}  // namespace

ImageViewToolBox::ImageViewToolBox(QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName("imageViewToolForm");
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new QFrame(this);
  frame_->setObjectName("frame");
  frame_->setFixedSize(384, 66);
  outer->addWidget(frame_);
  auto* layout = new QHBoxLayout(frame_);
  layout->setObjectName("viewToolLayout");
  layout->setSpacing(5);
  layout->setContentsMargins(20, 0, 0, 5);
  btn_normal_ = AddButton("btn_normal", &ImageViewToolBox::SignalNormal);
  btn_max_ = AddButton("btn_max", &ImageViewToolBox::SignalMax);
  btn_restore_ = AddButton("btn_restore", &ImageViewToolBox::SignalRestore);
  btn_magnify_ = AddButton("btn_magnify", &ImageViewToolBox::SignalMagnify);
  btn_reduce_ = AddButton("btn_reduce", &ImageViewToolBox::SignalReduce);
  btn_rotate_ = AddButton("btn_rotate", &ImageViewToolBox::SignalRotate);
  btn_save_ = AddButton("btn_save", &ImageViewToolBox::SignalSave);
  btn_max_->hide();
}

QToolButton* ImageViewToolBox::AddButton(const char* name, void (ImageViewToolBox::*signal)()) {
  QToolButton* button = MakeToolButton(name, frame_, QSize(48, 48));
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
