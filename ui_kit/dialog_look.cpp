#include "ui_kit/dialog_look.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QIcon>
#include <QPushButton>

#include "foundation/constants.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/elided_label.h"

namespace dialog_look {

QString ProductName() { return QStringLiteral("维克萨乐"); }

void SetTitleAndIcon(QWidget* dialog) {
  dialog->setWindowTitle(ProductName());
  dialog->setWindowIcon(QIcon(QString::fromLatin1(kAppIconPath)));
}

QFrame* AddShadowFrame(QWidget* dialog, const QMargins& margins) {
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(margins);
  auto* frame = new QFrame(dialog);
  frame->setObjectName(QStringLiteral("fr_1"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  outer->addWidget(frame);
  SetDropShadow(0, 0, 16, QColor(0, 0, 0, 91), frame);
  return frame;
}

QWidget* NewTitleBar(QWidget* parent, int height, QLabel** title_label) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("wid_title"));
  bar->setFixedHeight(height);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(20, 0, 20, 0);
  auto* label = new ElidedLabel(bar);
  label->setObjectName(QStringLiteral("lb_text_6"));
  // Titles may carry other users' names.
  label->setTextFormat(Qt::PlainText);
  row->addWidget(label);
  *title_label = label;
  return bar;
}

void SetButton(QPushButton* button, const char* object_name, int width, int height) {
  button->setObjectName(QString::fromLatin1(object_name));
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
}

}  // namespace dialog_look
