/*
 * Shows a call record as one label that swaps its text on hover, and starts a call to the record's
 * session on a left press. The constructor and Refill both store the record in info_ and end in
 * ShowCall, which sizes, names and fills the widgets. The hover handlers change only the label's
 * name and text, and leaving restores the line from info_.
 */
#include "im/ui/bubble/contents/callout_bubble_form.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/widgets/text_measure.h"
#include "im/model/chat_controller.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr int kFontPixels = 13;
constexpr int kLabelExtra = 22;
constexpr int kLabelHeight = 25;
// Equals the left and right margins, 12 + 12; the form height 44 is likewise the label's 25 plus
// 12 above and 7 below. Change these together with the layout margins.
constexpr int kFormExtra = 24;
constexpr int kFormHeight = 44;
// The hover text is not measured: this text stands for it.
constexpr char16_t kCallAgain[] = u"点击重新呼叫";

}  // namespace

CalloutBubbleForm::CalloutBubbleForm(const CalloutBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("CalloutBubbleFormUI"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(12, 12, 12, 7);
  text_label_ = new QLabel(this);
  text_label_->setFont(InterfaceFont(kFontPixels, false));
  text_label_->setTextFormat(Qt::PlainText);
  layout->addWidget(text_label_);
  setCursor(Qt::PointingHandCursor);
  ShowCall();
}

void CalloutBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

bool CalloutBubbleForm::Refill(const BaseBubbleInfo& record) {
  // A record of another type is refused before anything changes, so after false the bubble still
  // shows the old call.
  const auto* info = dynamic_cast<const CalloutBubbleInfo*>(&record);
  if (info == nullptr) {
    return false;
  }
  info_ = *info;
  ShowCall();
  return true;
}

void CalloutBubbleForm::ShowCall() {
  const QFontMetrics metrics(InterfaceFont(kFontPixels, false));
  const QString text = QString::fromStdU16String(info_.text);
  // The wider of the two texts decides, so hovering does not resize the bubble: a 100-pixel text
  // against a 78-pixel hover text gives a 122-pixel label and a 146-pixel form.
  const int width = std::max(metrics.horizontalAdvance(text),
                             metrics.horizontalAdvance(QString::fromStdU16String(kCallAgain))) +
                    kLabelExtra;
  text_label_->setFixedSize(width, kLabelHeight);
  text_label_->setText(text);
  setFixedSize(width + kFormExtra, kFormHeight);
  SetObjectNameAndRefresh(this, BubbleObjectName(info_.GetDirection()));
  SetObjectNameAndRefresh(text_label_, QStringLiteral("lb_message_call_normal"));
}

void CalloutBubbleForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ChatController::GetInstance()->StartCallWithPeer(info_.GetSessionId(), false);
  }
}

void CalloutBubbleForm::enterEvent(QEvent*) {
  SetObjectNameAndRefresh(text_label_, QStringLiteral("lb_message_call_hover"));
  text_label_->setText(QObject::tr("BUBBLE_FORM_LB_RTS_"));
}

void CalloutBubbleForm::leaveEvent(QEvent*) {
  SetObjectNameAndRefresh(text_label_, QStringLiteral("lb_message_call_normal"));
  text_label_->setText(QString::fromStdU16String(info_.text));
}

void CalloutBubbleForm::paintEvent(QPaintEvent*) { PaintStyledBackground(this); }
