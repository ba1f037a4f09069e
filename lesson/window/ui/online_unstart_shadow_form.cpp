/*
 * Builds a still panel: one frame fills the widget and holds a hint, a picture area and a second
 * hint. The constructor does all the work and connects nothing. Equal stretches above and below
 * keep the group in the vertical middle at whatever size the panel is given.
 */
#include "lesson/window/ui/online_unstart_shadow_form.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* MakeCentredText(const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName("lb_text_302");
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

OnlineUnstartShadowForm::OnlineUnstartShadowForm(QWidget* parent) : QWidget(parent) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_class_unstart");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame);

  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch();
  column->addWidget(MakeCentredText(QStringLiteral("点击开始上课后，才能使用书写工具")));
  auto* image_row = new QHBoxLayout;
  image_row->setContentsMargins(0, 0, 0, 0);
  image_row->setSpacing(0);
  // No picture is loaded here; the label only gets a fixed size and an object name by which a
  // style sheet can find it.
  auto* image = new QLabel;
  image->setObjectName("lb_before_class");
  image->setFixedSize(kImageWidth, kImageHeight);
  image_row->addStretch();
  image_row->addWidget(image);
  image_row->addStretch();
  column->addLayout(image_row);
  column->addWidget(
      MakeCentredText(QStringLiteral("现在是免费沟通时间，老师可以先向学生了解一下学习情况！")));
  column->addStretch();
}
