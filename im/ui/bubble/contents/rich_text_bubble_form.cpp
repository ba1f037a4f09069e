#include "im/ui/bubble/contents/rich_text_bubble_form.h"

RichTextBubbleForm::RichTextBubbleForm(const RichTextBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

RichTextBubbleForm::~RichTextBubbleForm() = default;

void RichTextBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

void RichTextBubbleForm::SlotCopy(bool) {}

void RichTextBubbleForm::SlotMenuRequest(const QPoint&) {}

void RichTextBubbleForm::paintEvent(QPaintEvent* event) { BaseBubbleForm::paintEvent(event); }
