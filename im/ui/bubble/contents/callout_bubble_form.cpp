#include "im/ui/bubble/contents/callout_bubble_form.h"

CalloutBubbleForm::CalloutBubbleForm(const CalloutBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

void CalloutBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void CalloutBubbleForm::mousePressEvent(QMouseEvent* event) {
  BaseBubbleForm::mousePressEvent(event);
}

void CalloutBubbleForm::enterEvent(QEvent* event) { BaseBubbleForm::enterEvent(event); }

void CalloutBubbleForm::leaveEvent(QEvent* event) { BaseBubbleForm::leaveEvent(event); }

void CalloutBubbleForm::paintEvent(QPaintEvent* event) { BaseBubbleForm::paintEvent(event); }
