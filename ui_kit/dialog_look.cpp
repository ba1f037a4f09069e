#include "ui_kit/dialog_look.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <QIcon>

#include "foundation/constants.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/elided_label.h"
#include "ui_kit/widget_factory.h"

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
  const TitleBar title = MakeTitleBar(parent, QSize(0, height), QMargins(20, 0, 20, 0), 6);
  auto* label = new ElidedLabel(title.bar);
  label->setObjectName(QStringLiteral("lb_text_6"));
  // Titles may carry other users' names.
  label->setTextFormat(Qt::PlainText);
  title.row->addWidget(label);
  *title_label = label;
  return title.bar;
}

void GrowToFitText(QWidget* box, QLabel* text) {
  // Measured as drawn: the sheets give the text its font when polished, and the
  // other rows keep their own heights, so the layout says what the width needs.
  text->ensurePolished();
  box->ensurePolished();
  const int wanted = box->layout()->totalHeightForWidth(box->width());
  if (wanted > box->height()) {
    box->setFixedHeight(wanted);
  }
}

}  // namespace dialog_look
